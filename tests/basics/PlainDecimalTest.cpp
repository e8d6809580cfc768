/*
 * Feeds texts to ReadPlainDecimal and checks that each gives either an exact double or the fault
 * that explains the refusal. Read and Refused build the rows of one table, and the parameterised
 * test picks its branch by whether a row holds a value. A separate test changes the C locale of
 * the whole process for two reads, so it restores the locale before a check can end the test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "basics/PlainDecimal.h"

namespace {

using rotaglen::basics::DecimalFault;
using rotaglen::basics::ReadPlainDecimal;

struct DecimalCase {
    const char* name;
    std::string text;
    std::optional<double> value;              // when read
    // Compared only when value is empty, so the default that Read leaves here has no effect on a
    // row that is read.
    DecimalFault fault = DecimalFault::Empty; // when refused
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << c.name; }

DecimalCase Read(const char* name, std::string text, double value) { return {name, std::move(text), value}; }
DecimalCase Refused(const char* name, std::string text, DecimalFault fault)
{
    return {name, std::move(text), std::nullopt, fault};
}

// The rows fix which fault wins when a text has two flaws: "1e 5" is Grouped for its blank, though
// "1e" alone is NotANumber. In NulInside the literal is split because "\03" would be one octal
// escape, and the length 4 keeps the string from ending at the NUL.
const DecimalCase kCases[] = {
    Read("Whole", "30000", 30000),
    Read("Decimal", "71.6", 71.6),
    Read("LeadingPoint", ".5", 0.5),
    Read("TrailingPoint", "5.", 5),
    Read("Exponent", "1.2e4", 12000),
    Read("CapitalExponentWithSign", "5E-3", 0.005),
    Read("ExponentWithPlus", "1e+2", 100),
    Read("PlusSign", "+30000", 30000),
    Read("MinusSign", "-4", -4),
    Read("MinusZeroIsZero", "-0", 0),
    Read("BlanksAround", " 30000 ", 30000),
    Read("TabsAndLineEndsAround", "\t71.6\r\n", 71.6),
    Read("PlusWithBlanksAround", "  +1.5\t", 1.5),
    Read("LeadingZeros", "007", 7),
    // The double nearest the text, as every reader of the program took it before.
    Read("NearestDouble", "0.1", 0.1),
    Read("SmallestNormal", "2.2250738585072014e-308", 2.2250738585072014e-308),
    Read("Largest", "1.7976931348623157e308", 1.7976931348623157e308),
    Refused("EmptyText", "", DecimalFault::Empty),
    Refused("OnlyBlanks", " \t\r\n", DecimalFault::Empty),
    Refused("ThousandsComma", "12,000", DecimalFault::Grouped),
    Refused("ThousandsBlank", "12 000", DecimalFault::Grouped),
    Refused("ThousandsApostrophe", "12'000", DecimalFault::Grouped),
    Refused("ThousandsUnderscore", "12_000", DecimalFault::Grouped),
    Refused("DecimalComma", "1,5", DecimalFault::Grouped),
    Refused("SignApartFromDigits", "+ 5", DecimalFault::Grouped),
    Refused("Word", "abc", DecimalFault::NotANumber),
    Refused("Unit", "5000g", DecimalFault::NotANumber),
    Refused("TwoPoints", "1.2.3", DecimalFault::NotANumber),
    Refused("PointAlone", ".", DecimalFault::NotANumber),
    Refused("SignAlone", "-", DecimalFault::NotANumber),
    Refused("TwoSigns", "+-5", DecimalFault::NotANumber),
    Refused("ExponentWithoutDigits", "1e", DecimalFault::NotANumber),
    Refused("ExponentWithoutMantissa", "e5", DecimalFault::NotANumber),
    Refused("Hexadecimal", "0x10", DecimalFault::NotANumber),
    Refused("Infinity", "inf", DecimalFault::NotANumber),
    Refused("NotANumberWord", "nan", DecimalFault::NotANumber),
    Refused("FortranExponent", "1d5", DecimalFault::NotANumber),
    Refused("BlankInsideExponent", "1e 5", DecimalFault::Grouped),
    Refused("NulInside",
            std::string("12\0"
                        "3",
                        4),
            DecimalFault::NotANumber),
    Refused("TooLarge", "1e999", DecimalFault::OutOfRange),
    Refused("TooLargeNegative", "-1e999", DecimalFault::OutOfRange),
    Refused("TooSmall", "1e-999", DecimalFault::OutOfRange),
};

class PlainDecimalCases : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(PlainDecimalCases, ReadsTheValueOrNamesTheFault)
{
    const DecimalCase& c = GetParam();
    const auto read = ReadPlainDecimal(c.text);
    if (c.value) {
        // An ASSERT, because the lines after it need a value to compare.
        ASSERT_TRUE(read.ok()) << "refused with fault " << static_cast<int>(read.error());
        EXPECT_EQ(read.value(), *c.value);
        // -0 equals 0 in floating point, so the comparison above would accept it; the sign bit
        // tells the two apart.
        EXPECT_FALSE(std::signbit(read.value()) && read.value() == 0) << "-0 read as -0";
    } else {
        ASSERT_FALSE(read.ok()) << "read as " << read.value();
        EXPECT_EQ(read.error(), c.fault);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainDecimalCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

// A desktop in a language that writes "," for decimals must not change what "71.6" means.
TEST(PlainDecimal, ReadsThePointWhateverTheLocale)
{
    // Copied into a string, since a later setlocale call may overwrite the text the returned
    // pointer leads to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale was left as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    const auto read = ReadPlainDecimal("71.6");
    const auto comma = ReadPlainDecimal("71,6");
    // Comes before the checks: a failing ASSERT returns from the test at once and would leave the
    // German locale set for the tests that run after it.
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), 71.6);
    ASSERT_FALSE(comma.ok());
    EXPECT_EQ(comma.error(), DecimalFault::Grouped);
}

} // namespace
