/*
 * Pins down how numbers are read from text and written back. LenientValue takes the number at the
 * start of a text and falls back to 0, while StrictValue accepts a whole number or gives no value.
 * GeneralNumberText writes up to 15 significant digits, and WholeNumberText rounds to an integer
 * and writes its digits in full. Each function has a table run by a parameterised test, and
 * separate tests cover what a table row shows badly, such as the sign of zero or very long texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calculator/NumberRules.h"

namespace rotaglen {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct LenientCase {
    const char* text;
    double value;
};

void PrintTo(const LenientCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LenientValueReads : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientValueReads, TheLeadingNumber)
{
    const double value = LenientValue(GetParam().text);
    // An exact comparison that suits infinities too, but 0 and -0 count as equal;
    // KeepsTheSignOfZero covers that difference.
    EXPECT_EQ(value, GetParam().value) << '"' << GetParam().text << '"';
}

// An exponent without digits is dropped, so "2E-" reads as 2. The range is judged on the whole
// number, not on the exponent alone: "1000e-311" is 1e-308, which a double can hold, and "0e99999"
// is still 0. The twenty-digit exponent would overflow a 64-bit integer, yet must end as infinity.
INSTANTIATE_TEST_SUITE_P(
    NumberRules, LenientValueReads,
    ::testing::Values(
        // Plain numbers, signs and the decimal point.
        LenientCase{"10000", 10000}, LenientCase{"+42", 42}, LenientCase{"-10000", -10000},
        LenientCase{"0.4", 0.4}, LenientCase{".5", 0.5}, LenientCase{"5.", 5}, LenientCase{"71.6", 71.6},
        // Blanks, tabs and line feeds are dropped wherever they stand.
        LenientCase{"10 000", 10000}, LenientCase{" 1\t2\n3 ", 123}, LenientCase{"- 5", -5},
        // Whatever is not part of the number ends it.
        LenientCase{"5000 g", 5000}, LenientCase{"10,000", 10}, LenientCase{"1.2.3", 1.2},
        LenientCase{"12abc", 12}, LenientCase{"$5", 0}, LenientCase{"1e", 1}, LenientCase{"1e+", 1},
        LenientCase{"2E-", 2},
        // Exponents with E or D, in either case.
        LenientCase{"1e4", 10000}, LenientCase{"1E4", 10000}, LenientCase{"1d4", 10000},
        LenientCase{"2.5D-1", 0.25}, LenientCase{"1e+2", 100}, LenientCase{"-1.5e3x", -1500},
        // No number at all reads as 0.
        LenientCase{"", 0}, LenientCase{" ", 0}, LenientCase{"abc", 0}, LenientCase{"-", 0},
        LenientCase{".", 0}, LenientCase{"+.", 0}, LenientCase{"e5", 0},
        // Beyond the range of a double: infinities for huge magnitudes, zero for tiny ones.
        LenientCase{"1e400", kInf}, LenientCase{"-1e400", -kInf}, LenientCase{"1e-400", 0},
        LenientCase{"0.0000000001e-320", 0}, LenientCase{"1e99999999999999999999", kInf},
        LenientCase{"0e99999", 0}, LenientCase{"1000e-311", 1e-308}));

TEST(LenientValue, KeepsTheSignOfZero)
{
    EXPECT_TRUE(std::signbit(LenientValue("-0")));
    // The magnitude is too small for a double and becomes zero, but the minus sign survives.
    EXPECT_TRUE(std::signbit(LenientValue("-1e-400")));
}

TEST(LenientValue, RoundsLongMantissasToTheNearestDouble)
{
    // This is 1e999 written without an exponent, so the count of digits alone has to lead to
    // infinity.
    const std::string thousandDigits = "1" + std::string(999, '0');
    EXPECT_EQ(LenientValue(thousandDigits), kInf);
    // The text differs from one third by far less than the spacing of doubles there, so both round
    // to the same value.
    const std::string longFraction = "0." + std::string(400, '3');
    EXPECT_EQ(LenientValue(longFraction), 1.0 / 3.0);
}

struct StrictCase {
    const char* text;
    std::optional<double> value;
};

void PrintTo(const StrictCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class StrictValueReads : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictValueReads, OnlyAWholeNumber)
{
    // Compares optionals, so a refused text is told apart from one that reads as 0.
    EXPECT_EQ(StrictValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Where the lenient reading stops at a stray character, these rows refuse the text: "5000 g" gives
// 5000 there and nothing here. A comma is accepted between digits of the whole part, so "1,000" is
// 1000 here but "10,000" is 10 there. Spaces around the number pass; a leading tab does not.
INSTANTIATE_TEST_SUITE_P(NumberRules, StrictValueReads,
                         ::testing::Values(StrictCase{"71.6", 71.6}, StrictCase{"  107.0 ", 107.0},
                                           StrictCase{"-11182", -11182}, StrictCase{"+5", 5},
                                           StrictCase{"1e3", 1000}, StrictCase{"1,000", 1000},
                                           StrictCase{"12,345.5", 12345.5}, StrictCase{"", std::nullopt},
                                           StrictCase{"   ", std::nullopt}, StrictCase{"abc", std::nullopt},
                                           StrictCase{"5000 g", std::nullopt},
                                           StrictCase{"1 000", std::nullopt},
                                           StrictCase{",100", std::nullopt}, StrictCase{"100,", std::nullopt},
                                           StrictCase{"1.5,0", std::nullopt}, StrictCase{"-", std::nullopt},
                                           StrictCase{"1e", std::nullopt}, StrictCase{"\t5", std::nullopt}));

// Shared by the tables of both writing functions.
struct TextCase {
    double value;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.text; }

class GeneralNumberTextWrites : public ::testing::TestWithParam<TextCase> {};

TEST_P(GeneralNumberTextWrites, FifteenSignificantDigits)
{
    EXPECT_EQ(GeneralNumberText(GetParam().value), GetParam().text);
}

// The switch to exponent form comes when the whole part needs more than 15 digits: 1e15 has 16 and
// becomes "1E+15", while 123456789012345.6 rounds to 15 digits and stays plain.
INSTANTIATE_TEST_SUITE_P(
    NumberRules, GeneralNumberTextWrites,
    ::testing::Values(
        // 1.117 x 86.6 x 50^2 is 241830.49999999997 in doubles; at 15 digits it is a half again.
        TextCase{1.117 * 86.6 * 2500, "241830.5"}, TextCase{11181.9337, "11181.9337"},
        TextCase{7997.72, "7997.72"}, TextCase{100000, "100000"}, TextCase{-10000, "-10000"},
        TextCase{0.1 + 0.2, "0.3"}, TextCase{1e15, "1E+15"}, TextCase{123456789012345.6, "123456789012346"},
        TextCase{-2.5e20, "-2.5E+20"}, TextCase{0, "0"}));

class WholeNumberTextWrites : public ::testing::TestWithParam<TextCase> {};

TEST_P(WholeNumberTextWrites, RoundedHalfAwayFromZero)
{
    EXPECT_EQ(WholeNumberText(GetParam().value), GetParam().text);
}

// Halves tell the rounding rule: 2.5 gives 3 and 0.5 gives 1, where rounding to even would give 2
// and 0. A value that rounds to zero loses its minus sign, so -0.4 is written "0".
INSTANTIATE_TEST_SUITE_P(NumberRules, WholeNumberTextWrites,
                         ::testing::Values(TextCase{241830.5, "241831"}, TextCase{-241830.5, "-241831"},
                                           TextCase{2.5, "3"}, TextCase{0.5, "1"}, TextCase{0.4999, "0"},
                                           TextCase{11181.93, "11182"}, TextCase{-10000, "-10000"},
                                           TextCase{1234567.0, "1234567"}, TextCase{-0.4, "0"},
                                           TextCase{-0.0, "0"}, TextCase{1e20, "100000000000000000000"}));

// The largest double is about 1.797693e308, hence 309 digits before the point; a short fixed
// buffer or an exponent form would fail here.
TEST(WholeNumberText, WritesEveryDigitOfTheLargestDouble)
{
    const std::string text = WholeNumberText(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 6), "179769");
}

} // namespace
} // namespace rotaglen
