#pragma once

// How names people type are compared, wherever they are kept: a lab's rotor names and the serial
// numbers printed on its rotors. Two texts that a reader cannot tell apart, or that differ only in
// case or blanks, are one name.

#include <string>
#include <string_view>

namespace rotaglen::basics {

// The name as names are compared: NFKC with case folding, so that a fullwidth "ＳＷ４１Ｔｉ", a
// no-break space or "café" typed with a combining accent compare equal to their plain forms, and
// white space dropped ("sw41ti" is "SW 41Ti"). By ICU on the desktop, and by tables written from
// that ICU in the web page's build, which has no ICU (FoldedNameTables.h).
// Text that is not UTF-8 is given back as it is: it equals no name that was kept.
std::string FoldedName(std::string_view name);

} // namespace rotaglen::basics
