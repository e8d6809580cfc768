#include "basics/FoldedNameTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "basics/TextCharacters.h"

namespace rotaglen::basics::tables {

namespace {

struct CodePointRange {
    char32_t first, last;
};
struct CombiningClass {
    char32_t first, last;
    std::uint8_t ccc;
};
struct Mapping {
    char32_t from;
    std::uint16_t start; // into the table's Points
    std::uint8_t length;
};
struct Composition {
    char32_t first, second, composite;
};

#include "UnicodeTables.inc"

bool InRanges(std::span<const CodePointRange> ranges, char32_t c)
{
    const auto found =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t point, const CodePointRange& range) { return point < range.first; });
    return found != ranges.begin() && c <= std::prev(found)->last;
}

std::uint8_t CombiningClassOf(char32_t c)
{
    const auto found =
        std::upper_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
                         [](char32_t point, const CombiningClass& range) { return point < range.first; });
    if (found == std::begin(kCombiningClasses) || c > std::prev(found)->last)
        return 0;
    return std::prev(found)->ccc;
}

// The code points a mapping table gives for c, or nothing when c is not in it.
std::optional<std::span<const char32_t>> Mapped(std::span<const Mapping> table, const char32_t* points,
                                                char32_t c)
{
    const auto found =
        std::lower_bound(table.begin(), table.end(), c,
                         [](const Mapping& mapping, char32_t point) { return mapping.from < point; });
    if (found == table.end() || found->from != c)
        return std::nullopt;
    return std::span<const char32_t>(points + found->start, found->length);
}

// Hangul syllables are made of their jamo by arithmetic, as Unicode defines them, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
                   kSCount = kLCount * kNCount;

std::optional<char32_t> Composed(char32_t first, char32_t second)
{
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
        second < kTBase + kTCount)
        return first + (second - kTBase);
    const auto found =
        std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair{first, second},
                         [](const Composition& each, const std::pair<char32_t, char32_t>& pair) {
                             return std::pair{each.first, each.second} < pair;
                         });
    if (found == std::end(kCompositions) || found->first != first || found->second != second)
        return std::nullopt;
    return found->composite;
}

// The code point folded and taken apart into its base and marks: nothing for one folding drops.
void AppendFolded(std::vector<char32_t>& out, char32_t c)
{
    if (c >= kSBase && c < kSBase + kSCount) {
        const char32_t index = c - kSBase;
        out.push_back(kLBase + index / kNCount);
        out.push_back(kVBase + (index % kNCount) / kTCount);
        if (index % kTCount != 0)
            out.push_back(kTBase + index % kTCount);
        return;
    }
    if (InRanges(kFoldsToNothingRanges, c))
        return;
    if (const auto parts = Mapped(kFolded, kFoldedPoints, c))
        out.insert(out.end(), parts->begin(), parts->end());
    else
        out.push_back(c);
}

// Marks in the order of their combining classes, a run at a time, as NFD and NFC put them.
void Reordered(std::vector<char32_t>& text)
{
    for (std::size_t start = 0; start < text.size();) {
        if (CombiningClassOf(text[start]) == 0) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && CombiningClassOf(text[end]) != 0)
            ++end;
        std::stable_sort(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(end),
                         [](char32_t a, char32_t b) { return CombiningClassOf(a) < CombiningClassOf(b); });
        start = end;
    }
}

// Canonical composition: each mark joins the last starter unless a mark of the same or a higher
// class, or another starter, stands between them.
std::vector<char32_t> Composed(const std::vector<char32_t>& text)
{
    std::vector<char32_t> out;
    std::optional<std::size_t> starter;
    std::uint8_t lastClass = 0;
    for (const char32_t c : text) {
        const std::uint8_t ccc = CombiningClassOf(c);
        if (starter) {
            const bool adjacent = *starter + 1 == out.size();
            if (adjacent || (lastClass != 0 && lastClass < ccc)) {
                if (const auto composite = Composed(out[*starter], c)) {
                    out[*starter] = *composite;
                    continue;
                }
            }
        }
        if (ccc == 0)
            starter = out.size();
        lastClass = ccc;
        out.push_back(c);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// NFKC with case folding as ICU works it out: each code point folded and taken apart, the marks
// of each run put in order of their classes, and the whole composed again; then white space
// dropped. (The order matters: U+0345, a mark, folds to iota, a letter, before the marks around it
// are ordered, so alpha, U+0345 and an acute give alpha and an iota with the acute.)
std::string FoldedName(std::string_view name)
{
    const std::optional<std::u32string> points = DecodedUtf8(name);
    if (!points)
        return std::string(name);
    std::vector<char32_t> folded;
    for (const char32_t c : *points)
        AppendFolded(folded, c);
    Reordered(folded);
    std::string out;
    for (const char32_t c : Composed(folded)) {
        if (!InRanges(kWhiteSpaceRanges, c))
            AppendUtf8(out, c);
    }
    return out;
}

} // namespace rotaglen::basics::tables
