#include "rotorstore/RotorText.h"

#include "basics/FoldedName.h"

namespace rotaglen::rotorstore {

std::optional<std::string> TextFaultFor(std::string_view text,
                                        const std::optional<basics::CharacterFault>& fault)
{
    return basics::TextFaultWords(text, fault, kMaxTextCharacters);
}

std::string FoldedRotorName(std::string_view name) { return basics::FoldedName(name); }

} // namespace rotaglen::rotorstore
