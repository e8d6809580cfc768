#include "basics/FoldedName.h"

#include <climits>
#include <cstdint>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

// Names folded by ICU's own NFKC case folding, the rule the web page's tables are written from.

namespace rotaglen::basics {

namespace {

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

std::string FoldedName(std::string_view name)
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

} // namespace rotaglen::basics
