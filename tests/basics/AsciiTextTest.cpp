#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "basics/AsciiText.h"

namespace {

using namespace rotaglen::basics;

struct LowerCase {
    const char* name;
    std::string text, lower;
};

void PrintTo(const LowerCase& c, std::ostream* os) { *os << c.name; }

const LowerCase kLowerCases[] = {
    {"CapitalsLowered", "SW 41Ti", "sw 41ti"},
    {"AllTwentySixLetters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
    // The bytes next to the capitals in ASCII stay as they are: '@' and '[' are one off 'A' and 'Z'.
    {"NeighboursOfTheCapitals", "@[`{", "@[`{"},
    // A UTF-8 name passes through byte for byte: "Ä" is 0xC3 0x84, and lowering 0xC3 as Latin-1
    // would spoil it.
    {"Utf8Untouched", "\xC3\x84RGER", "\xC3\x84rger"},
    {"Empty", "", ""},
};

class AsciiLowerCases : public ::testing::TestWithParam<LowerCase> {};

TEST_P(AsciiLowerCases, LowersOnlyTheAsciiCapitals)
{
    EXPECT_EQ(AsciiLower(GetParam().text), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Texts, AsciiLowerCases, ::testing::ValuesIn(kLowerCases),
                         [](const ::testing::TestParamInfo<LowerCase>& info) { return info.param.name; });

TEST(AsciiText, EqualIgnoringCaseComparesWholeTexts)
{
    EXPECT_TRUE(EqualIgnoringAsciiCase("Beckman", "bECKMAN"));
    EXPECT_TRUE(EqualIgnoringAsciiCase("", ""));
    EXPECT_FALSE(EqualIgnoringAsciiCase("Beckman", "Beckma"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("beckman", "beckmann"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\xA4", "\xC3\x84")); // "ä" is not "Ä" by ASCII rules
}

struct TrimCase {
    const char* name;
    std::string text, blanks, trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

const TrimCase kTrimCases[] = {
    {"SpacesAndTabs", " \t SW 41Ti \t", std::string(kBlanks), "SW 41Ti"},
    {"InnerBlanksKept", "6 x 13.2", std::string(kBlanks), "6 x 13.2"},
    {"OnlyBlanks", " \t ", std::string(kBlanks), ""},
    {"Empty", "", std::string(kBlanks), ""},
    // A line end is not a blank unless the caller says so: a name that holds one is refused later,
    // not silently cut.
    {"LineEndKeptByDefault", "name\n", std::string(kBlanks), "name\n"},
    {"OtherBlanksWhenAsked", "\r\n 7 \n", " \r\n", "7"},
};

class TrimCases : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimCases, DropsTheBlanksAtBothEnds)
{
    EXPECT_EQ(Trimmed(GetParam().text, GetParam().blanks), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimCases, ::testing::ValuesIn(kTrimCases),
                         [](const ::testing::TestParamInfo<TrimCase>& info) { return info.param.name; });

} // namespace
