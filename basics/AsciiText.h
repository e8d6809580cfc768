#pragma once

// Text helpers for the program's own words (option values, column names, makers, rotor kinds):
// ASCII only, whatever the locale. A rotor's name is compared by Unicode rules elsewhere; these
// never touch a byte above 127, so UTF-8 passes through them unchanged.

#include <string>
#include <string_view>

namespace rotaglen::basics {

// 'A'..'Z' as 'a'..'z'; every other byte as it is.
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Spaces and tabs: what people put around a figure or a name by hand.
inline constexpr std::string_view kBlanks = " \t";

// The text without the given characters at either end.
std::string_view Trimmed(std::string_view text, std::string_view blanks = kBlanks);

} // namespace rotaglen::basics
