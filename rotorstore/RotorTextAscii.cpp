#include "rotorstore/RotorText.h"

// The rules of RotorText.cpp for a build without ICU (the web page's). On ASCII they are ICU's to
// the letter: ASCII is its own NFKC form, its case folding is lower case, its control characters
// are 0x00 to 0x1F and DEL, and it has no format or direction characters. Any other character is
// refused, since a look-alike of a catalogue name cannot be told without Unicode's tables: a rotor
// the desktop keeps with such a name is refused by the page, and nothing the desktop refuses gets in.

namespace rotaglen::rotorstore {

std::optional<std::string> TextFault(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return std::string("can hold only ASCII characters in the browser");
        if (byte < 0x20 || byte == 0x7F)
            return std::string("cannot hold line breaks, tabs or other control characters");
    }
    if (text.size() > kMaxTextCharacters)
        return "is longer than " + std::to_string(kMaxTextCharacters) + " characters (" +
               std::to_string(text.size()) + ")";
    return std::nullopt;
}

std::string FoldedRotorName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        // Unicode's white space among ASCII: tab, line feed, vertical tab, form feed, return, space.
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

} // namespace rotaglen::rotorstore
