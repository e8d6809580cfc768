#pragma once

#include <optional>
#include <string>
#include <string_view>

// Readings and writings of numbers made another way, by the C library under the fixed "C" locale,
// to hold the calculator's own number rules to. Each gives what the calculator's rule gives for
// every text, or says where they part.
namespace rotaglen::reliability {

// The lenient reading: blanks, tabs and line feeds dropped, then the longest leading number, "D"
// counting as an exponent letter too; 0 where no number leads.
double ReferenceLenientValue(std::string_view text);

// The strict reading: the whole text but its leading and trailing blanks is one number, with ","
// allowed only between two digits before the decimal point or exponent.
std::optional<double> ReferenceStrictValue(std::string_view text);

// The double nearest to x rounded to 15 significant digits (an infinity when that rounding goes
// past the largest double).
double ReferenceFifteenDigits(double x);

// "0" or "-?[1-9][0-9]*": the only form a whole number ever takes in a field.
bool IsPlainWholeNumber(std::string_view text);

// The value of a plain whole-number text when a double holds it exactly, digit for digit.
std::optional<double> ExactWholeValue(std::string_view text);

// True when text is the plain whole number nearest to x, a half going away from zero.
bool IsWholeNumberOf(std::string_view text, double x);

// The text quoted, with control bytes, non-ASCII bytes, quotes and backslashes escaped, and cut in
// the middle when long: for failure reports that stay readable.
std::string Printable(std::string_view text);

} // namespace rotaglen::reliability
