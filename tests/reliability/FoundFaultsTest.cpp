#include <gtest/gtest.h>

#include "tests/calculator/CalculatorDoubles.h"
#include "tests/reliability/PressChecks.h"

namespace rotaglen::reliability {
namespace {

using testing::CoreWindow;

// Inputs that once made the calculator misbehave, each with what it now does.
struct FoundFault {
    const char* name;
    const char* rotor;
    const char* rcfTyped;
    const char* rpmTyped;
    Message message;
    const char* text9; // the RCF box after the press; the other three fields are empty
};

void PrintTo(const FoundFault& fault, std::ostream* out) { *out << fault.name; }

class FoundFaults : public ::testing::TestWithParam<FoundFault> {};

TEST_P(FoundFaults, StayFixed)
{
    const FoundFault& fault = GetParam();
    CoreWindow window;
    window.chooseRotor(fault.rotor);
    window.fields.setText(Field::Text9, fault.rcfTyped);
    window.fields.setText(Field::Text10, fault.rpmTyped);
    const Press press = Record(window, [&window] { window.commands.Command4_Click(); });

    EXPECT_EQ(CheckCalculate(press), "");
    ASSERT_EQ(press.shown.size(), 1u);
    EXPECT_EQ(press.shown.front(), fault.message);
    EXPECT_EQ(window[Field::Text9], fault.text9);
    EXPECT_EQ(window[Field::Label17], "");
    EXPECT_EQ(window[Field::Text10], "");
    EXPECT_EQ(window[Field::Label18], "");
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, FoundFaults,
    ::testing::Values(
        // The RCF of this speed is 1.7976931348623153E+308, a finite double, but written with 15
        // digits it is 1.79769313486232E+308, past the largest double: the RCF box showed "inf",
        // with no message (and a build with assertions stopped).
        FoundFault{"RcfWhoseFifteenDigitsPassTheLargestDouble", "Type 100Ti", "",
                   "-1499252156687211059018170773444571973416277552544418834914596348775245301553631321665060"
                   "116201695811359900924401566598295212435867142654558179333725040410624",
                   kRcfTooHigh, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::reliability
