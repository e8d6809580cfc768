#include "rotorstore/RotorTextTables.h"

#include "basics/FoldedNameTables.h"
#include "basics/TextCharacterTables.h"
#include "rotorstore/RotorText.h"

namespace rotaglen::rotorstore::tables {

std::optional<std::string> TextFault(std::string_view text)
{
    return TextFaultFor(text, basics::tables::FindCharacterFault(text));
}

std::string FoldedRotorName(std::string_view name) { return basics::tables::FoldedName(name); }

} // namespace rotaglen::rotorstore::tables
