#include "rotorstore/RotorText.h"

namespace rotaglen::rotorstore {

std::optional<std::string> TextFault(std::string_view text)
{
    return TextFaultFor(text, basics::FindCharacterFault(text));
}

} // namespace rotaglen::rotorstore
