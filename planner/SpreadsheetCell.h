#pragma once

// A text cell of a CSV file as a spreadsheet will read it. LibreOffice and Excel take a cell that
// begins with =, +, - or @ (or a tab or carriage return before one) for a formula, even inside
// quotes, so a rotor named =HYPERLINK(...) would open as a live link that can carry other cells
// away. Such a cell is written with a leading apostrophe, which both read as "this is text", and
// every program that reads our CSV takes the apostrophe off again.

#include <string>
#include <string_view>

namespace rotaglen::planner {

// The text as a cell that reads as text: an apostrophe before a text that begins with =, +, -, @,
// a tab or a carriage return, and before one that already begins with apostrophes and then one of
// those, so that FormulaRestored gives back exactly the text. A number ("-12.5", "+3", "1e5") stays
// as it is: it is no formula, and a spreadsheet is to read it as a number.
std::string FormulaSafe(std::string_view text);

// The text FormulaSafe was given.
std::string FormulaRestored(std::string_view cell);

} // namespace rotaglen::planner
