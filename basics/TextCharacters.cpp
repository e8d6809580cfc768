#include "basics/TextCharacters.h"

#include <cstdio>

namespace rotaglen::basics {

namespace {

struct Decoded {
    char32_t c = 0;
    std::size_t length = 0; // in bytes; 0 where they are not UTF-8
};

// The character that begins at byte `i`. Overlong forms, surrogates and code points past U+10FFFF
// are not UTF-8.
Decoded DecodedAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (text.size() - i < length)
        return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length};
}

} // namespace

std::optional<std::u32string> DecodedUtf8(std::string_view text)
{
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded one = DecodedAt(text, i);
        if (one.length == 0)
            return std::nullopt;
        points.push_back(one.c);
        i += one.length;
    }
    return points;
}

std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodedAt(text, i).length;
        if (length == 0)
            return i;
        i += length;
    }
    return std::nullopt;
}

std::string CodePointName(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::optional<std::string> TextFaultWords(std::string_view text, const std::optional<CharacterFault>& fault,
                                          std::size_t maxCharacters)
{
    if (fault) {
        switch (fault->kind) {
        case CharacterFault::Kind::NotUtf8:
            return std::string("is not valid UTF-8 text");
        case CharacterFault::Kind::Control:
            return std::string("cannot hold line breaks, tabs or other control characters");
        case CharacterFault::Kind::Invisible:
            return "cannot hold invisible or direction-changing characters such as " +
                   CodePointName(fault->codePoint);
        }
    }
    // UTF-8 by now: every byte but a continuation byte begins a character.
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (characters > maxCharacters)
        return "is longer than " + std::to_string(maxCharacters) + " characters (" +
               std::to_string(characters) + ")";
    return std::nullopt;
}

} // namespace rotaglen::basics
