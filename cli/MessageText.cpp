#include "cli/MessageText.h"

#include <cstdio>

namespace rotaglen::cli {

namespace {

constexpr std::size_t kQuotedMax = 60;

std::string Escaped(std::string_view text, std::size_t max)
{
    std::string out;
    for (const char c : text) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string Quoted(std::string_view text) { return "\"" + Escaped(text, kQuotedMax) + "\""; }

std::string OneLine(std::string_view message, std::size_t max) { return Escaped(message, max); }

} // namespace rotaglen::cli
