#pragma once

// Messages on stderr are one line each, whatever the user typed: an argument can hold line feeds,
// escape sequences or a megabyte pasted by mistake.

#include <string>
#include <string_view>

namespace rotaglen::cli {

// A user's text in double quotes for a message: control characters written as \xNN, long texts
// cut short with "...".
std::string Quoted(std::string_view text);

// A message made safe for one line of a terminal: control characters as \xNN. Messages that may
// carry a whole argument (the parser's own) are cut short at `max` characters.
std::string OneLine(std::string_view message, std::size_t max = std::string_view::npos);

} // namespace rotaglen::cli
