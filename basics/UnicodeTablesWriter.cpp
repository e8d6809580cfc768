// Writes the tables the web page's build reads in place of ICU, from the ICU the desktop's build
// links: TextCharacterTables.inc, the characters no text may hold (TextCharacterTables.cpp), and
// UnicodeTables.inc, how names are folded (basics/FoldedNameTables.cpp). The page's texts
// must be refused, and its names compared, as the desktop's are, by the same version of Unicode.
// Run by the build; its one argument is the folder to write them in.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

constexpr UChar32 kLastCodePoint = 0x10FFFF;

bool IsSurrogate(UChar32 c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHangulSyllable(UChar32 c) { return c >= 0xAC00 && c <= 0xD7A3; }

std::vector<UChar32> CodePoints(const icu::UnicodeString& text)
{
    std::vector<UChar32> points;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        points.push_back(text.char32At(i));
    return points;
}

std::string Hex(UChar32 c)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(c));
    return text;
}

// The code points a test holds as ranges: {first, last}.
void WriteRanges(std::ofstream& out, const char* name, bool (*holds)(UChar32))
{
    out << "constexpr CodePointRange " << name << "[] = {\n";
    for (UChar32 c = 0; c <= kLastCodePoint; ++c) {
        if (IsSurrogate(c) || !holds(c))
            continue;
        UChar32 last = c;
        while (last < kLastCodePoint && !IsSurrogate(last + 1) && holds(last + 1))
            ++last;
        out << "    {" << Hex(c) << ", " << Hex(last) << "},\n";
        c = last;
    }
    out << "};\n\n";
}

// Code points and the code points each maps to, as {code point, start, length} into one array.
struct Mappings {
    std::vector<std::pair<UChar32, std::vector<UChar32>>> entries;

    // False when the points do not fit the reader's 16-bit starts and 8-bit lengths.
    bool write(std::ofstream& out, const char* name) const
    {
        out << "constexpr char32_t " << name << "Points[] = {\n";
        for (const auto& [from, to] : entries) {
            out << "   ";
            for (const UChar32 c : to)
                out << " " << Hex(c) << ",";
            out << "\n";
        }
        out << "};\n\nconstexpr Mapping " << name << "[] = {\n";
        std::size_t start = 0;
        for (const auto& [from, to] : entries) {
            out << "    {" << Hex(from) << ", " << start << ", " << to.size() << "},\n";
            if (start > 0xFFFF || to.size() > 0xFF)
                return false;
            start += to.size();
        }
        out << "};\n\n";
        return true;
    }
};

const icu::Normalizer2* Nfd()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFDInstance(status);
}

const icu::Normalizer2* NfkcCasefold()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFKCCasefoldInstance(status);
}

const icu::Normalizer2* Nfc()
{
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

icu::UnicodeString Normalized(const icu::Normalizer2* form, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    return form->normalize(text, status);
}

bool IsControl(UChar32 c)
{
    const auto category = static_cast<UCharCategory>(u_charType(c));
    return category == U_CONTROL_CHAR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

bool IsFormat(UChar32 c)
{
    return !IsControl(c) && (u_charType(c) == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL));
}

bool IsWhiteSpace(UChar32 c) { return u_isUWhiteSpace(c); }

// A code point folding drops (a default ignorable one).
bool FoldsToNothing(UChar32 c) { return Normalized(NfkcCasefold(), icu::UnicodeString(c)).isEmpty(); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string heading = std::string("// Written by UnicodeTablesWriter from ICU ") + U_ICU_VERSION +
                                " (Unicode " + U_UNICODE_VERSION + "); not to be edited.\n\n";
    {
        std::ofstream characters(folder + "/TextCharacterTables.inc", std::ios::binary);
        characters << heading;
        WriteRanges(characters, "kControlRanges", IsControl);
        WriteRanges(characters, "kFormatRanges", IsFormat);
        if (!characters)
            return 1;
    }
    std::ofstream out(folder + "/UnicodeTables.inc", std::ios::binary);
    out << heading;
    WriteRanges(out, "kWhiteSpaceRanges", IsWhiteSpace);
    WriteRanges(out, "kFoldsToNothingRanges", FoldsToNothing);

    out << "constexpr CombiningClass kCombiningClasses[] = {\n";
    for (UChar32 c = 0; c <= kLastCodePoint; ++c) {
        const uint8_t ccc = u_getCombiningClass(c);
        if (ccc == 0 || IsSurrogate(c))
            continue;
        UChar32 last = c;
        while (last < kLastCodePoint && u_getCombiningClass(last + 1) == ccc)
            ++last;
        out << "    {" << Hex(c) << ", " << Hex(last) << ", " << int(ccc) << "},\n";
        c = last;
    }
    out << "};\n\n";

    // Each code point folded and decomposed, as ICU takes text apart before it reorders the marks
    // and composes them again. Hangul syllables come apart by arithmetic, not by table.
    Mappings folded;
    for (UChar32 c = 0; c <= kLastCodePoint; ++c) {
        if (IsSurrogate(c) || IsHangulSyllable(c))
            continue;
        const icu::UnicodeString one(c);
        const icu::UnicodeString fold = Normalized(Nfd(), Normalized(NfkcCasefold(), one));
        if (fold != one && !fold.isEmpty())
            folded.entries.push_back({c, CodePoints(fold)});
    }
    if (!folded.write(out, "kFolded")) {
        std::fprintf(stderr, "%s: the folding table outgrows its 16-bit starts\n", argv[0]);
        return 1;
    }

    // The primary composites NFC makes of two code points, by the first and then the second.
    std::vector<std::vector<UChar32>> pairs;
    for (UChar32 c = 0; c <= kLastCodePoint; ++c) {
        if (IsSurrogate(c) || IsHangulSyllable(c))
            continue;
        icu::UnicodeString raw;
        if (!Nfc()->getRawDecomposition(c, raw))
            continue;
        const std::vector<UChar32> parts = CodePoints(raw);
        if (parts.size() == 2 && Nfc()->composePair(parts[0], parts[1]) == c)
            pairs.push_back({parts[0], parts[1], c});
    }
    std::sort(pairs.begin(), pairs.end());
    out << "constexpr Composition kCompositions[] = {\n";
    for (const auto& pair : pairs)
        out << "    {" << Hex(pair[0]) << ", " << Hex(pair[1]) << ", " << Hex(pair[2]) << "},\n";
    out << "};\n";
    return out ? 0 : 1;
}
