#include "basics/FoldedName.h"
#include "basics/FoldedNameTables.h"

// The web page's build has no ICU: its names are folded by the tables written from the desktop's
// ICU, which a test holds against ICU itself, code point by code point.

namespace rotaglen::basics {

std::string FoldedName(std::string_view name) { return tables::FoldedName(name); }

} // namespace rotaglen::basics
