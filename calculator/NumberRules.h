#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the calculator reads numbers from field texts and writes them back. All four rules use "."
// as the decimal point whatever the user's locale: the catalogue's radii are written that way, and
// reading "71.6" by a locale that groups with "." would make it 716.
namespace rotaglen {

// Reads the longest leading number after dropping every blank, tab and line feed: an optional
// sign, digits with at most one ".", and an optional exponent (E or D, either case). Text without
// a leading number reads as 0, so "5000 g" is 5000, "10,000" is 10 and "abc" is 0. A number beyond
// the range of a double reads as an infinity of its sign.
double LenientValue(std::string_view text);

// The whole text, apart from leading and trailing blanks, must be a number (sign, digits, ".",
// "," between digits as a thousands separator, optional exponent); anything else is nothing.
std::optional<double> StrictValue(std::string_view text);

// The number rounded to 15 significant digits, written without group separators or trailing
// zeros, in exponent form ("1.5E+15") from 1E15 up and for very small magnitudes. Rounding a raw
// result to 15 digits before rounding it to a whole number is what turns 241830.49999999997
// (86.6 mm at 50000 rpm) into 241830.5 and so 241831.
std::string GeneralNumberText(double value);

// The number rounded to a whole number, halves away from zero, written as plain digits with a
// leading "-" when negative and as many digits as it needs. A value that rounds to zero is "0",
// never "-0". The value must be finite.
std::string WholeNumberText(double value);

} // namespace rotaglen
