#pragma once

// The one reader of the numbers people and scripts write: on the command line, in a CSV of rotors,
// in a protocol file and in the planner's number boxes. Each front end words its own message from
// the fault; none reads a number any other way, so a figure accepted in one place is accepted in
// every other.

#include <string_view>

#include "basics/Result.h"

namespace rotaglen::basics {

// Why a text is no plain decimal.
enum class DecimalFault {
    Empty,      // nothing but blanks: a figure not given, where a front end allows that
    Grouped,    // digits with a separator ("12,000", "12 000", "1,5"): written for people, never guessed
    NotANumber, // any other text ("abc", "1.2.3", "0x10", "inf")
    OutOfRange, // a number no double holds ("1e999", "1e-999")
};

// Blanks a number may carry around it: spaces and tabs typed by hand, and the line end a number
// copied from a file or a spreadsheet's cell brings with it.
inline constexpr std::string_view kNumberBlanks = " \t\r\n";

// An optional sign ("+" or "-"), digits with at most one "." and a digit on at least one side of
// it, and an optional exponent ("1.2e4", "5E-3"), in the C locale whatever the user's, with blanks
// around it ignored. The value is the double nearest the text; "-0" is 0.
Result<double, DecimalFault> ReadPlainDecimal(std::string_view text);

} // namespace rotaglen::basics
