#include "rotorstore/RotorText.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rotaglen::rotorstore {

namespace {

std::string CodePointName(UChar32 c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

bool IsUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> TextFault(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return "is longer than " + std::to_string(kMaxTextCharacters) + " characters";
    std::size_t characters = 0;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return std::string("is not valid UTF-8 text");
        const auto category = static_cast<UCharCategory>(u_charType(c));
        if (category == U_CONTROL_CHAR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR)
            return std::string("cannot hold line breaks, tabs or other control characters");
        // Every bidi control (U+202A to U+202E, U+2066 to U+2069, the marks) is a format character.
        if (category == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
            return "cannot hold invisible or direction-changing characters such as " + CodePointName(c);
        ++characters;
    }
    if (characters > kMaxTextCharacters)
        return "is longer than " + std::to_string(kMaxTextCharacters) + " characters (" +
               std::to_string(characters) + ")";
    return std::nullopt;
}

std::string FoldedRotorName(std::string_view name)
{
    // Not UTF-8, the name is no rotor's: left as it is, it equals no name that was kept, where ICU
    // would make its bad bytes U+FFFD and so match a name that holds that character.
    if (name.size() > static_cast<std::size_t>(INT32_MAX) || !IsUtf8(name))
        return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    std::string normalised;
    if (U_SUCCESS(status)) {
        const icu::UnicodeString folded =
            fold->normalize(icu::UnicodeString::fromUTF8(
                                icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size()))),
                            status);
        if (U_SUCCESS(status))
            folded.toUTF8String(normalised);
    }
    if (U_FAILURE(status))
        normalised = std::string(name);
    std::string withoutBlanks;
    withoutBlanks.reserve(normalised.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(normalised.data());
    const auto length = static_cast<std::int32_t>(normalised.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isUWhiteSpace(c))
            continue;
        withoutBlanks.append(normalised, static_cast<std::size_t>(start),
                             static_cast<std::size_t>(i - start));
    }
    return withoutBlanks;
}

} // namespace rotaglen::rotorstore
