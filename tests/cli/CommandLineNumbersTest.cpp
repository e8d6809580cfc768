// Numbers on the command line are read whole or refused, with a message that says how to write
// them; a refused number is a usage error.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "cli/CommandLineNumbers.h"
#include "cli/CommandSet.h"

namespace rotaglen::cli {
namespace {

// Runs ReadNumber over two tables of texts, one it must read to an exact double and one it must
// refuse with a CommandError. Each row becomes a test of its own through a parameterized suite, so
// a new case needs only a new row. A last test, outside the tables, covers how a hostile or very
// long text is echoed in the message.
struct GoodNumber {
    // Becomes the end of the test's name, as in Texts/ReadsNumber.AsTheDecimalItIs/Whole, so it
    // must be unique in its table and hold only letters, digits and underscores.
    const char* name;
    const char* text;
    double value;
};

const GoodNumber kGood[] = {
    {"Whole", "12000", 12000},
    {"Decimal", "71.6", 71.6},
    {"Exponent", "1.2e4", 12000},
    {"CapitalExponent", "1.2E4", 12000},
    {"NegativeExponent", "5e-1", 0.5},
    {"PointFirst", ".5", 0.5},
    {"PointLast", "5.", 5},
    {"PlusSign", "+3", 3},
    {"Zero", "0", 0},
    {"MinusZeroIsZero", "-0", 0},
    {"LargestFinite", "1.7976931348623157e308", 1.7976931348623157e308},
    // Blanks around a number are dropped, as in a CSV of rotors and the planner's boxes: a script
    // that quotes "$speed " means the number.
    {"LeadingBlank", " 5", 5},
    {"BlanksAround", " 30000 ", 30000},
    {"LineEndAfter", "30000\n", 30000},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const GoodNumber& c, std::ostream* os) { *os << c.name; }

class ReadsNumber : public testing::TestWithParam<GoodNumber> {};

TEST_P(ReadsNumber, AsTheDecimalItIs)
{
    const double value = ReadNumber(GetParam().text, "--rpm", NumberRange::NotNegative);
    // Exact, with no tolerance: "71.6" must give the same double as the literal 71.6.
    EXPECT_EQ(value, GetParam().value);
    // -0.0 == 0.0 holds, so the comparison above would let "-0" through as minus zero; only the
    // sign bit tells them apart.
    EXPECT_FALSE(std::signbit(value));
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadsNumber, testing::ValuesIn(kGood),
                         [](const testing::TestParamInfo<GoodNumber>& info) { return info.param.name; });

struct BadNumber {
    const char* name;
    const char* text;
    // Decides the outcome for negatives and zeros: "0" is read under NotNegative but refused under
    // AboveZero.
    NumberRange range;
    const char* saying; // a part of the message
};

// "1e-400" must be refused, not quietly read as 0, and "-0.0" counts as a zero, not as a negative.
const BadNumber kBad[] = {
    {"ThousandsComma", "12,000", NumberRange::NotNegative, "without separators"},
    {"ThousandsBlank", "12 000", NumberRange::NotNegative, "without separators"},
    {"ThousandsApostrophe", "12'000", NumberRange::NotNegative, "without separators"},
    {"DecimalComma", "1,5", NumberRange::NotNegative, "with \".\" for decimals"},
    {"BlankInside", "5 0", NumberRange::NotNegative, "without separators"},
    {"Words", "abc", NumberRange::NotNegative, "is not a number"},
    {"Empty", "", NumberRange::NotNegative, "is not a number"},
    {"Unit", "5000g", NumberRange::NotNegative, "is not a number"},
    {"NotANumber", "nan", NumberRange::NotNegative, "is not a number"},
    {"Infinity", "inf", NumberRange::NotNegative, "is not a number"},
    {"Hex", "0x10", NumberRange::NotNegative, "is not a number"},
    {"ExponentWithoutDigits", "1e", NumberRange::NotNegative, "is not a number"},
    {"TwoPoints", "1.2.3", NumberRange::NotNegative, "is not a number"},
    {"BeyondADouble", "1e400", NumberRange::NotNegative, "out of range"},
    {"BelowADouble", "1e-400", NumberRange::NotNegative, "out of range"},
    {"Negative", "-5", NumberRange::NotNegative, "cannot be negative"},
    {"NegativeWhereAboveZero", "-5", NumberRange::AboveZero, "cannot be negative"},
    {"ZeroWhereAboveZero", "0", NumberRange::AboveZero, "must be above 0"},
    {"MinusZeroWhereAboveZero", "-0.0", NumberRange::AboveZero, "must be above 0"},
};

void PrintTo(const BadNumber& c, std::ostream* os) { *os << c.name; }

class RefusesNumber : public testing::TestWithParam<BadNumber> {};

TEST_P(RefusesNumber, AsBadUsageSayingHowToWriteIt)
{
    const BadNumber& c = GetParam();
    try {
        ReadNumber(c.text, "--density", c.range);
        // Reached only when ReadNumber returns instead of throwing.
        FAIL() << "read " << c.text;
    } catch (const CommandError& e) {
        EXPECT_EQ(e.exitStatus(), kExitUsage);
        const std::string message = e.what();
        EXPECT_NE(message.find(c.saying), std::string::npos) << message;
        EXPECT_NE(message.find("--density"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusesNumber, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadNumber>& info) { return info.param.name; });

// The text is echoed in the message: a pasted control sequence must not reach the terminal.
TEST(RefusedNumberMessage, ShowsControlCharactersEscapedAndLongTextsCut)
{
    try {
        // The line feed sits inside the text, so it isn't dropped as the one ending "30000\n" is.
        ReadNumber("1\n\x1b[2J" + std::string(10000, '9') + "x", "--rpm", NumberRange::NotNegative);
        FAIL();
    } catch (const CommandError& e) {
        const std::string message = e.what();
        // The doubled backslashes look for the visible characters \x0A and \x1B, not the control
        // bytes.
        EXPECT_NE(message.find("1\\x0A\\x1B[2J"), std::string::npos) << message;
        // The text alone is 10007 characters, so a message echoing it whole would fail here.
        EXPECT_LT(message.size(), 200u);
    }
}

} // namespace
} // namespace rotaglen::cli
