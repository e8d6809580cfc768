#pragma once

// The file name the planner suggests for a rotor's run sheet as PDF.

#include <string>
#include <string_view>

namespace rotaglen::planner {

// "<rotor>-run-sheet.pdf", the whole name kept: "A-100/18" gives "A-100-18-run-sheet.pdf", not
// "18-run-sheet.pdf" (a "/" is a folder to a file dialog, and five rotors ending "/buckets" would
// share one name). Blanks and the characters a file system or a file dialog takes for something
// else (/ \ : * ? " < > |, control characters) become "-", runs of them one; a leading "." or "-"
// is dropped, so that the file is neither hidden nor read as an option; and the name is cut, at a
// character, to fit the 255 bytes a file name may have.
std::string RunSheetFileName(std::string_view rotorName);

} // namespace rotaglen::planner
