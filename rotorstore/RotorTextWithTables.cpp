#include "rotorstore/RotorText.h"
#include "rotorstore/RotorTextTables.h"

// The web page's build has no ICU: its texts are refused by the tables written from the desktop's
// ICU, which a test holds against ICU itself, code point by code point.

namespace rotaglen::rotorstore {

std::optional<std::string> TextFault(std::string_view text) { return tables::TextFault(text); }

} // namespace rotaglen::rotorstore
