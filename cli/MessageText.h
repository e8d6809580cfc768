#pragma once

// Texts the tool prints on a terminal: a rotor's name from the store, an argument, a message. Any of
// them can hold line feeds, escape sequences or a megabyte pasted by mistake, and a terminal acts on
// control characters: it clears the screen, moves the cursor, retitles the window. So every such
// text is printed with them shown escaped, and a message stays one line.

#include <string>
#include <string_view>

namespace rotaglen::cli {

// The text with what a terminal would act on shown instead: C0 controls and DEL as \xNN, C1
// controls (U+0080 to U+009F) and the controls that make text run right to left as \uNNNN, and a
// byte that is not part of valid UTF-8 (0x9B alone is CSI to many terminals) as \xNN.
std::string Printable(std::string_view text);

// A user's text in double quotes for a message: Printable, long texts cut short with "...".
std::string Quoted(std::string_view text);

// A message made safe for one line of a terminal: Printable. Messages that may carry a whole
// argument (the parser's own) are cut short at `max` characters.
std::string OneLine(std::string_view message, std::size_t max = std::string_view::npos);

// A note folded at word boundaries into lines of at most `width` characters (96, as the tables are
// read in a terminal), each line after the first set in by `indent`; ending in a line feed.
std::string Wrapped(const std::string& text, std::size_t width = 96, std::string_view indent = {});

} // namespace rotaglen::cli
