#include <gtest/gtest.h>

#include <string>

#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {
namespace {

struct Typed {
    const char* name;
    const char* text;
    TypedNumber::State state;
    double value;
};

const Typed kTyped[] = {
    {"Whole", "12000", TypedNumber::State::Number, 12000},
    {"Decimal", "71.6", TypedNumber::State::Number, 71.6},
    {"BlanksAround", "  1.2 ", TypedNumber::State::Number, 1.2},
    {"Exponent", "1.2e4", TypedNumber::State::Number, 12000},
    {"CapitalExponentWithSign", "5E-1", TypedNumber::State::Number, 0.5},
    {"LeadingPoint", ".5", TypedNumber::State::Number, 0.5},
    {"TrailingPoint", "5.", TypedNumber::State::Number, 5},
    {"Plus", "+3", TypedNumber::State::Number, 3},
    {"Minus", "-3", TypedNumber::State::Number, -3},
    {"Empty", "", TypedNumber::State::Empty, 0},
    {"OnlyBlanks", "   ", TypedNumber::State::Empty, 0},
    {"CommaGrouping", "12,000", TypedNumber::State::Malformed, 0},
    {"BlankGrouping", "12 000", TypedNumber::State::Malformed, 0},
    {"CommaDecimal", "1,2", TypedNumber::State::Malformed, 0},
    {"TwoPoints", "1.2.3", TypedNumber::State::Malformed, 0},
    {"Unit", "5000 g", TypedNumber::State::Malformed, 0},
    {"Words", "abc", TypedNumber::State::Malformed, 0},
    {"LonePoint", ".", TypedNumber::State::Malformed, 0},
    {"ExponentWithoutDigits", "1e", TypedNumber::State::Malformed, 0},
    {"TwoSigns", "+-1", TypedNumber::State::Malformed, 0},
    {"Hexadecimal", "0x10", TypedNumber::State::Malformed, 0},
    {"Infinity", "inf", TypedNumber::State::Malformed, 0},
    {"NotANumber", "nan", TypedNumber::State::Malformed, 0},
    {"BeyondDouble", "1e999", TypedNumber::State::Malformed, 0},
};

class TypedNumberCase : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedNumberCase, IsReadAsTheCalculatorWritesNumbers)
{
    const Typed& typed = GetParam();
    const TypedNumber read = ReadTypedNumber(typed.text);
    EXPECT_EQ(read.state, typed.state);
    if (typed.state == TypedNumber::State::Number) {
        EXPECT_DOUBLE_EQ(read.value, typed.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedNumberCase, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

struct Bounded {
    const char* name;
    const char* text;
    Bound bound;
    bool value;
    const char* problem;
};

const Bounded kBounded[] = {
    {"ZeroIsNoSpeed", "0", Bound::AboveZero, false, "Must be more than 0"},
    {"NegativeIsNoSpeed", "-1", Bound::AboveZero, false, "Must be more than 0"},
    {"ZeroAdapter", "0", Bound::ZeroOrMore, true, ""},
    {"NegativeAdapter", "-2", Bound::ZeroOrMore, false, "Must be 0 or more"},
    {"Grouped", "12,000", Bound::AboveZero, false, kHowToWriteNumbers.data()},
    {"EmptyIsLeftOut", "", Bound::AboveZero, false, ""},
};

class BoundedCase : public ::testing::TestWithParam<Bounded> {};

TEST_P(BoundedCase, SaysWhatIsWrong)
{
    const Bounded& bounded = GetParam();
    const FieldReading reading = ReadField(bounded.text, bounded.bound);
    EXPECT_EQ(reading.value.has_value(), bounded.value);
    EXPECT_EQ(reading.problem, bounded.problem);
}

INSTANTIATE_TEST_SUITE_P(Fields, BoundedCase, ::testing::ValuesIn(kBounded),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::plannerwindow
