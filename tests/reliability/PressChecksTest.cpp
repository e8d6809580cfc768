#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/calculator/CalculatorDoubles.h"
#include "tests/reliability/PressChecks.h"

// The checks that every generated press goes through would pass anything if they were wrong in
// the lenient direction. Each case here spoils one thing about a press that went right and
// expects the checks to say so.
namespace rotaglen::reliability {
namespace {

using testing::CoreWindow;

Press Calculate(std::string_view rotor, std::string_view rcf, std::string_view rpm)
{
    CoreWindow window;
    window.chooseRotor(rotor);
    window.fields.setText(Field::Text9, rcf);
    window.fields.setText(Field::Text10, rpm);
    return Record(window, [&window] { window.commands.Command4_Click(); });
}

struct Spoiled {
    const char* name;
    const char* rcfTyped; // for "Type 100Ti": 10000 converts, 799773 is over the limit
    std::vector<std::pair<Field, const char*>> fields; // written over what the press left
    void (*spoil)(Press&) = nullptr;                   // anything else
};

void PrintTo(const Spoiled& c, std::ostream* out) { *out << c.name; }

class ChecksCatch : public ::testing::TestWithParam<Spoiled> {};

TEST_P(ChecksCatch, ASpoiledPress)
{
    Press press = Calculate("Type 100Ti", GetParam().rcfTyped, "");
    ASSERT_EQ(CheckCalculate(press), "") << "the press as made must pass";
    for (const auto& [field, text] : GetParam().fields)
        press.after.setText(field, text);
    if (GetParam().spoil)
        GetParam().spoil(press);
    EXPECT_NE(CheckCalculate(press), "");
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, ChecksCatch,
    ::testing::Values(
        Spoiled{"InfinityShown", "10000", {{Field::Label18, "inf"}}},
        Spoiled{"NegativeZeroShown", "10000", {{Field::Text9, "-0"}}},
        Spoiled{"LeadingZeroShown", "10000", {{Field::Text10, "011182"}}},
        Spoiled{"FractionShown", "10000", {{Field::Label18, "10000.0"}}},
        Spoiled{"RpmOneTooHigh", "10000", {{Field::Text10, "11183"}, {Field::Label17, "11183"}}},
        Spoiled{"ResultDiffersFromItsBox", "10000", {{Field::Label17, "11181"}}},
        Spoiled{"TwoMessages", "799773", {}, [](Press& p) { p.shown.push_back(kRpmTooHigh); }},
        Spoiled{"MessageWithoutCause", "10000", {}, [](Press& p) { p.shown.push_back(kRcfTooHigh); }},
        Spoiled{"WarningMissing", "799773", {}, [](Press& p) { p.shown.clear(); }},
        Spoiled{"WrongWarning", "799773", {}, [](Press& p) { p.shown = {kRpmTooHigh}; }},
        Spoiled{"WarningLeavesAResult", "799773", {{Field::Label17, "0"}}},
        Spoiled{"RefusedRcfNotKept", "799773", {{Field::Text9, "799772"}}},
        Spoiled{"RotorFieldChanged", "10000", {{Field::Label23, "   - "}}},
        Spoiled{"ManufacturerChanged", "10000", {{Field::Label16, "Sorvall Centrifuges"}}},
        Spoiled{"RotorListChanged", "10000", {}, [](Press& p) { p.after.appendRotor("SS-34"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// "Type 100Ti": 799772 x g is 100000 rpm, and 100000 rpm is 799772 x g again. There half an rpm is
// worth 1.117 x 71.6 x 10^-6 x 100000.25 = 7.998 x g; with the two roundings of an RCF, the way
// back may land 8.998 x g away at most: 8 passes, 9 does not.
TEST(ChecksCatch, AWayBackBeyondRounding)
{
    const Press there = Calculate("Type 100Ti", "799772", "");
    Press back = Calculate("Type 100Ti", "", "100000");
    ASSERT_EQ(back.after.text(Field::Text9), "799772");
    EXPECT_EQ(CheckRoundTrip(there, back), "");
    back.after.setText(Field::Text9, std::string("799780"));
    EXPECT_EQ(CheckRoundTrip(there, back), "");
    back.after.setText(Field::Text9, std::string("799781"));
    EXPECT_NE(CheckRoundTrip(there, back), "");
}

TEST(ChecksCatch, AClearingCommandThatEmptiesTooMuch)
{
    CoreWindow window;
    window.calculate("10000", "");
    Press click = Record(window, [&window] { window.commands.Text9_Click(); });
    ASSERT_EQ(CheckClearing(Clearing::Text9, click), "");
    click.after.setText(Field::Text9, "");
    EXPECT_NE(CheckClearing(Clearing::Text9, click), "");
}

} // namespace
} // namespace rotaglen::reliability
