// The web page's rules for rotor texts, over tables written from ICU, against ICU's own: every code
// point alone, then names that put marks, jamo, blanks and look-alikes together, where composition
// and reordering could make the two part.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rotorstore/RotorText.h"
#include "rotorstore/RotorTextTables.h"

namespace {

using namespace rotaglen::rotorstore;

std::string Utf8(const std::vector<char32_t>& points)
{
    std::string text;
    for (const char32_t c : points) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

TEST(RotorTextTables, EveryCodePointIsRefusedAndFoldedAsIcuDoes)
{
    int parted = 0;
    for (char32_t c = 0; c <= 0x10FFFF && parted < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string text = Utf8({c}) + "x";
        const bool same = tables::TextFault(text) == TextFault(text) &&
                          tables::FoldedRotorName(text) == FoldedRotorName(text);
        EXPECT_TRUE(same) << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c);
        parted += same ? 0 : 1;
    }
}

struct NameCase {
    const char* name;
    std::vector<char32_t> text;
};

const NameCase kNames[] = {
    {"PlainName", {'S', 'W', ' ', '4', '1', 'T', 'i'}},
    {"FullwidthLookAlike", {0xFF33, 0xFF37, 0xFF14, 0xFF11, 0xFF34, 0xFF49}},
    {"CombiningAccentComposes", {'c', 'a', 'f', 'e', 0x0301}},
    {"MarksOutOfOrder", {'a', 0x0323, 0x0302, 'x', 0x0302, 0x0323}},
    {"BlankBetweenLetterAndMark", {'e', ' ', 0x0301}},
    {"IotaSubscriptAfterAccent", {0x03B1, 0x0345, 0x0301}},
    {"SharpSAndFinalSigma", {0x00DF, 0x03C2, 0x1E9E}},
    {"HangulJamoAndSyllables", {0x1100, 0x1161, 0x11A8, 0xAC00, 0x11A8, 0xD7A3}},
    {"LigatureAndRoman", {0xFB01, 0x2163, 0x2460}},
    {"NoBreakAndIdeographicSpace", {'A', 0x00A0, 'B', 0x3000, 'C'}},
    {"Cherokee", {0x13A0, 0xAB70}},
    {"VariationSelectorDropped", {'R', 0xFE0F, '1'}},
    {"NotUtf8", {}},
};

class RotorTextTablesNames : public testing::TestWithParam<NameCase> {};

TEST_P(RotorTextTablesNames, AreRefusedAndFoldedAsIcuDoes)
{
    const std::string text = GetParam().text.empty() ? std::string("Lab \xC3\x28") : Utf8(GetParam().text);
    EXPECT_EQ(tables::TextFault(text), TextFault(text));
    EXPECT_EQ(tables::FoldedRotorName(text), FoldedRotorName(text));
}

INSTANTIATE_TEST_SUITE_P(Names, RotorTextTablesNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Names drawn from letters, marks of several classes, jamo, blanks and compatibility forms, so that
// marks meet letters and each other in every order.
TEST(RotorTextTables, MixedNamesFoldAsIcuFolds)
{
    const std::vector<char32_t> alphabet = {
        'a',    'E',    'i',    ' ',    0x00A0, 0x0300, 0x0301, 0x0308,  0x0323, 0x0327, 0x0345, 0x0344,
        0x093C, 0x094D, 0x05B0, 0x0F71, 0x0F72, 0x1100, 0x1161, 0x11A8,  0xAC00, 0x00C5, 0x212B, 0x1E9B,
        0x0399, 0x03B9, 0xFB01, 0x3099, 0x304B, 0xFF76, 0xFF9E, 0x1D15E, 0x0FB3, 0x0F80};
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(1, 8);
    for (int i = 0; i < 20000; ++i) {
        std::vector<char32_t> points(length(random));
        for (char32_t& c : points)
            c = alphabet[pick(random)];
        const std::string text = Utf8(points);
        ASSERT_EQ(tables::FoldedRotorName(text), FoldedRotorName(text)) << text;
        ASSERT_EQ(tables::TextFault(text), TextFault(text)) << text;
    }
}

} // namespace
