#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "calculator/NumberRules.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/calculator/CalculatorDoubles.h"

namespace rotaglen {
namespace {

using testing::CoreWindow;

struct Boxes {
    std::string Text9, Label17, Text10, Label18;
    friend bool operator==(const Boxes&, const Boxes&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Boxes& b)
    {
        return out << "RCF box \"" << b.Text9 << "\", RPM result \"" << b.Label17 << "\", RPM box \""
                   << b.Text10 << "\", RCF result \"" << b.Label18 << '"';
    }
};

Boxes boxes(const CoreWindow& window)
{
    return {window[Field::Text9], window[Field::Label17], window[Field::Text10], window[Field::Label18]};
}

struct CalculationCase {
    const char* name;
    const char* rotor; // as chosen from the list; the start-up rotor is "Type 100Ti"
    const char* rcfTyped;
    const char* rpmTyped;
    Boxes after; // RCF box, RPM result, RPM box, RCF result
    std::optional<Message> message;
};

void PrintTo(const CalculationCase& c, std::ostream* out) { *out << c.name; }

class Calculate : public ::testing::TestWithParam<CalculationCase> {};

TEST_P(Calculate, FillsTheBoxesOrWarns)
{
    const CalculationCase& c = GetParam();
    CoreWindow window;
    window.chooseRotor(c.rotor);
    window.calculate(c.rcfTyped, c.rpmTyped);

    EXPECT_EQ(boxes(window), c.after);
    if (c.message) {
        ASSERT_EQ(window.messages.shown.size(), 1u);
        EXPECT_EQ(window.messages.shown.front(), *c.message) << window.messages.shown.front().prompt;
    } else {
        EXPECT_TRUE(window.messages.shown.empty()) << window.messages.shown.front().prompt;
    }
}

const CalculationCase kCases[] = {
    // One value given, within the limits of "Type 100Ti" (100000 rpm, 799772 x g, R max 71.6).
    {"RcfOnly", "Type 100Ti", "10000", "", {"10000", "11182", "11182", "10000"}, {}},
    {"RpmOnly", "Type 100Ti", "", "10000", {"7998", "10000", "10000", "7998"}, {}},
    {"RcfAtItsLimit", "Type 100Ti", "799772", "", {"799772", "100000", "100000", "799772"}, {}},
    {"RpmAtItsLimit", "Type 100Ti", "", "100000", {"799772", "100000", "100000", "799772"}, {}},
    {"RpmRoundedUpToTheLimit", "Type 100Ti", "", "99999.6", {"799772", "100000", "100000", "799772"}, {}},
    {"NegativeRpm", "Type 100Ti", "", "-10000", {"7998", "-10000", "-10000", "7998"}, {}},
    {"RpmWithExponent", "Type 100Ti", "", "1e4", {"7998", "10000", "10000", "7998"}, {}},
    {"RcfGroupedWithABlank", "Type 100Ti", "10 000", "", {"10000", "11182", "11182", "10000"}, {}},
    {"RcfWithACommaReadsUpToIt", "Type 100Ti", "10,000", "", {"10", "354", "354", "10"}, {}},
    {"RcfBelowOneHalf", "Type 100Ti", "0.4", "", {"0", "71", "71", "0"}, {}},
    {"NegativeZeroRcf", "Type 100Ti", "-0", "", {"0", "0", "0", "0"}, {}},

    // Over a limit: the named box keeps its text, the other box and both results are emptied.
    {"RcfAboveItsLimit", "Type 100Ti", "799773", "", {"799773", "", "", ""}, kRcfTooHigh},
    {"RpmAboveItsLimit", "Type 100Ti", "", "100001", {"", "", "100001", ""}, kRpmTooHigh},
    {"RpmAboveItsLimitByAFraction", "Type 100Ti", "", "100000.4", {"", "", "100000.4", ""}, kRpmTooHigh},

    // Both given: nothing is computed, each value is only rounded; limits still hold.
    {"BothInRange", "Type 100Ti", "5000", "10000", {"5000", "10000", "10000", "5000"}, {}},
    {"BothRpmAboveItsLimit", "Type 100Ti", "5000", "200000", {"", "", "200000", ""}, kRpmTooHigh},
    {"BothRcfAboveItsLimit", "Type 100Ti", "900000", "50000", {"900000", "", "", ""}, kRcfTooHigh},
    {"RcfWithABlankRpm", "Type 100Ti", "5000", " ", {"5000", "0", "0", "5000"}, {}},

    // Text without a number is not empty and reads as 0.
    {"LettersAsRcf", "Type 100Ti", "abc", "", {"0", "0", "0", "0"}, {}},
    {"LettersAsRpm", "Type 100Ti", "", "abc", {"0", "0", "0", "0"}, {}},
    {"BlankAsRcf", "Type 100Ti", " ", "", {"0", "0", "0", "0"}, {}},
    {"BlankAsRpm", "Type 100Ti", "", " ", {"0", "0", "0", "0"}, {}},

    // Worked values of other rotors.
    {"SS34Rcf10000", "SS-34", "10000", "", {"10000", "9147", "9147", "10000"}, {}},
    // 1.117 x 86.6 x 50^2 is a hair under 241830.5 in doubles; its 15-digit text is the half.
    {"VTi50AtItsMaxSpeed", "VTi 50", "", "50000", {"241831", "50000", "50000", "241831"}, {}},
    {"T1250AtItsMaxSpeed", "T-1250", "", "50000", {"301032", "50000", "50000", "301032"}, {}},
    {"S150ATAtItsMaxSpeed", "S150-AT", "", "150000", {"899744", "150000", "150000", "899744"}, {}},
    // A value computed from an accepted one is held to its own limit.
    {"GS3MaxSpeedGivesRcfAboveItsLimit", "GS-3", "", "9000", {"13689", "", "", ""}, kRcfTooHigh},
    {"GS3MaxRcf", "GS-3", "13639", "", {"13639", "8983", "8983", "13639"}, {}},
    {"F20MicroMaxSpeedGivesRcfAboveItsLimit", "F-20/MICRO", "", "20500", {"54030", "", "", ""}, kRcfTooHigh},
    {"F20MicroMaxRcf", "F-20/MICRO", "51427", "", {"51427", "20000", "20000", "51427"}, {}},
    {"MicroplateMaxRcfGivesRpmAboveItsLimit",
     "SH-3000/microplate",
     "3706",
     "",
     {"", "", "6035", ""},
     kRpmTooHigh},
    {"MicroplateMaxSpeed", "SH-3000/microplate", "", "4700", {"2248", "4700", "4700", "2248"}, {}},
    {"SPXMaxRcf", "SP/X", "4962", "", {"4962", "6000", "6000", "4962"}, {}},

    // No real speed produces a negative force.
    {"NegativeRcfIsRefused", "Type 100Ti", "-100", "", {"-100", "", "", ""}, kRcfNegative},
    {"NegativeFractionRcfIsRefused", "Type 100Ti", "-0.4", "", {"-0.4", "", "", ""}, kRcfNegative},
    // Beyond the range of a double: refused by the limit of the quantity, never written as "inf".
    {"RcfBeyondDoubles", "Type 100Ti", "1e400", "", {"1e400", "", "", ""}, kRcfTooHigh},
    {"RpmBeyondDoubles", "Type 100Ti", "", "1e400", {"", "", "1e400", ""}, kRpmTooHigh},
    {"NegativeRpmBeyondDoubles", "Type 100Ti", "", "-1e400", {"", "", "-1e400", ""}, kRpmTooHigh},
    {"NegativeRcfBeyondDoublesWithRpm", "Type 100Ti", "-1e400", "5", {"-1e400", "", "", ""}, kRcfTooHigh},
    // A speed whose square overflows has no RCF that a box could show.
    {"NegativeRpmWhoseRcfOverflows", "Type 100Ti", "", "-1e200", {"", "", "", ""}, kRcfTooHigh},
};

INSTANTIATE_TEST_SUITE_P(Calculator, Calculate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A huge but finite RCF is written out in full digits, never in exponent form.
TEST(Calculator, HugeComputedRcfIsShownAsPlainDigits)
{
    CoreWindow window;
    window.calculate("", "-1e150"); // 79.9772 x 10^294 x g
    const std::string rcf = window[Field::Text9];
    EXPECT_EQ(rcf.size(), 296u);
    EXPECT_EQ(LenientValue(rcf), 7.99772e295); // the exact digits of that double
    EXPECT_EQ(rcf.find_first_not_of("0123456789"), std::string::npos);
    ASSERT_EQ(window.messages.shown.size(), 1u);
    EXPECT_EQ(window.messages.shown.front(), kRcfTooHigh);
}

TEST(Calculator, BothBoxesEmptyAsksForData)
{
    CoreWindow window;
    const FieldRecord before = window.fields;
    window.commands.Command4_Click();
    EXPECT_EQ(window.fields, before);
    ASSERT_EQ(window.messages.shown.size(), 1u);
    EXPECT_EQ(window.messages.shown.front(), kEnterData);
}

// While a warning is open the user still sees the values it is about; the fields are emptied only
// once it has been dismissed.
TEST(Calculator, WarningsEmptyFieldsOnlyAfterDismissal)
{
    CoreWindow window;
    window.chooseRotor("GS-3");
    window.calculate("", "9000");
    ASSERT_EQ(window.messages.fieldsWhileShown.size(), 1u);
    const FieldRecord& seen = window.messages.fieldsWhileShown.front();
    EXPECT_EQ(seen.text(Field::Text10), "9000");
    EXPECT_EQ(seen.text(Field::Text9), "13689");
    EXPECT_EQ(seen.text(Field::Label18), "13689");
    EXPECT_EQ(window[Field::Text10], "");
}

// After a conversion both boxes hold a value, so another press only rounds what they hold.
TEST(Calculator, ASecondPressChangesNothing)
{
    for (const CalculationCase& c : kCases) {
        if (c.message)
            continue;
        CoreWindow window;
        window.chooseRotor(c.rotor);
        window.calculate(c.rcfTyped, c.rpmTyped);
        const FieldRecord first = window.fields;
        window.commands.Command4_Click();
        EXPECT_EQ(window.fields, first) << c.name;
        EXPECT_TRUE(window.messages.shown.empty()) << c.name;
    }
}

// The calculation reads the limits and the radius from the fields as shown, whatever the rotor box
// says: typing a name there chooses nothing.
TEST(Calculator, UsesTheRotorTheFieldsShow)
{
    CoreWindow window;
    window.fields.setText(Field::Combo1, "SS-34");
    window.calculate("10000", "");
    EXPECT_EQ(window[Field::Text10], "11182");
}

// Each rotor turns its maximum RCF into its maximum speed and back without a warning, except the
// three whose makers give limits that do not follow from the formula.
TEST(Calculator, EveryRotorRoundTripsItsLimits)
{
    const std::set<std::string_view> ownLimits{"F-20/MICRO", "GS-3", "SH-3000/microplate"};
    int checked = 0;
    for (const auto manufacturer : {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall}) {
        for (const CatalogueEntry& entry : RotorCatalogue::Rotors(manufacturer)) {
            if (ownLimits.contains(entry.name))
                continue;
            CoreWindow window;
            window.chooseRotor(entry.name);
            window.calculate(entry.specs.MaxRcf, "");
            EXPECT_EQ(window[Field::Text10], entry.specs.MaxSpeed) << entry.name;
            window.commands.Command9_Click();
            window.calculate("", entry.specs.MaxSpeed);
            EXPECT_EQ(window[Field::Text9], entry.specs.MaxRcf) << entry.name;
            EXPECT_TRUE(window.messages.shown.empty()) << entry.name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 136);
}

// A rotor without data (the Other group) has no radius: a conversion must still end in a message,
// never in a field reading "nan" or "inf".
TEST(Calculator, ARotorWithoutDataNeverShowsNonsense)
{
    const std::pair<const char*, const char*> inputs[] = {{"0", ""}, {"", "0"}, {"", "-5"}, {"5", ""}};
    for (const auto& [rcf, rpm] : inputs) {
        CoreWindow window;
        window.commands.Command5_Click();
        window.calculate(rcf, rpm);
        EXPECT_EQ(window.messages.shown.size(), 1u) << rcf << '|' << rpm;
        for (const Field field : {Field::Text9, Field::Label17, Field::Text10, Field::Label18}) {
            const std::string text = window[field];
            EXPECT_TRUE(text.find_first_not_of("-0123456789") == std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace rotaglen
