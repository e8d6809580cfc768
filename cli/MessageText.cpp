#include "cli/MessageText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rotaglen::cli {

namespace {

constexpr std::size_t kQuotedMax = 60;

std::string Escaped(std::string_view text, std::size_t max)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Longer texts than this are cut short below anyway; ICU counts in 32 bits.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::size_t shown = 0; // characters, as a message's length is counted
    for (std::int32_t i = 0; i < length;) {
        if (shown >= max) {
            out += "...";
            break;
        }
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        char escape[12];
        if (c < 0) {
            // Only the first byte is taken as bad: the next may begin a character of its own.
            i = start + 1;
            std::snprintf(escape, sizeof escape, "\\x%02X", bytes[start]);
            out += escape;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if (c >= 0x80 && (c <= 0x9F || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
        ++shown;
    }
    return out;
}

} // namespace

std::string Printable(std::string_view text) { return Escaped(text, std::string_view::npos); }

std::string Quoted(std::string_view text) { return "\"" + Escaped(text, kQuotedMax) + "\""; }

std::string OneLine(std::string_view message, std::size_t max) { return Escaped(message, max); }

// A note folded at word boundaries into lines of at most 96 characters, as the tables are read in
// a terminal.
std::string Wrapped(const std::string& text, std::size_t width, std::string_view indent)
{
    std::string out, line;
    std::size_t lineStart = 0; // where the line's words start: after the indent on every line but the first
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (line.size() > lineStart && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = indent;
            lineStart = line.size();
        }
        line += (line.size() > lineStart ? " " : "") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

} // namespace rotaglen::cli
