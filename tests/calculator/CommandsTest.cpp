/*
 * Drives the main window's commands on a CoreWindow, without a real window, and compares the texts
 * its fields then hold. A test brings the record into a known state with chooseRotor and
 * calculate, calls one or more handlers, and reads the fields back through helpers such as
 * specTexts. The rotor's fields and the calculator's fields are checked apart, since a command may
 * empty one group and must keep the other. Handlers that share a contract sit in a table as member
 * pointers. Each CoreWindow runs Form_Load when built, so tests share no window state.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "catalogue/RotorCatalogue.h"
#include "tests/calculator/CalculatorDoubles.h"

namespace rotaglen {
namespace {

using testing::CoreWindow;

// The order is that of the expected lists below, which are matched by position: index 0 is the
// maximum speed, 1 the maximum RCF, 2 the maximum radius and 4, Label23, the average radius.
constexpr std::array kSpecFields{Field::Label19, Field::Label20, Field::Label21, Field::Label22,
                                 Field::Label23, Field::Label24, Field::Label25, Field::Label26};
// RCF box, RPM result, RPM box, RCF result: the same order as ClearingCase::after, which is
// compared index by index.
constexpr std::array kCalculatorFields{Field::Text9, Field::Label17, Field::Text10, Field::Label18};

std::vector<std::string> specTexts(const CoreWindow& window)
{
    std::vector<std::string> texts;
    for (const Field field : kSpecFields)
        texts.push_back(window[field]);
    return texts;
}

std::vector<std::string> namesOf(Manufacturer manufacturer)
{
    // Taken from the catalogue and not written out here, so the list checks need no change when a
    // rotor is added.
    const auto names = RotorCatalogue::RotorNames(manufacturer);
    return {names.begin(), names.end()};
}

void expectCalculatorEmpty(const CoreWindow& window)
{
    for (const Field field : kCalculatorFields)
        EXPECT_EQ(window[field], "") << static_cast<int>(field);
}

const std::vector<std::string> kType100Ti{"100000", "799772", "71.6", "39.5", "55.5", "8 x 6.5", "52", "15"};
const std::vector<std::string> kT890{"90000", "692149", "76.5", "34.2", "55.0", "8 x 12.5", "100", "25.1"};

// The date line is predictable because CoreWindow runs on a fixed clock, set to 7 March 2026,
// 9:05.
TEST(StartUp, ShowsBeckmanInstrumentsWithType100Ti)
{
    CoreWindow window;
    EXPECT_EQ(window[Field::Label15], "3/7/2026 09:05 AM");
    EXPECT_EQ(window[Field::Label16], "Beckman Instruments");
    EXPECT_EQ(window[Field::Combo1], "Type 100Ti");
    EXPECT_EQ(window.fields.rotorList(), namesOf(Manufacturer::BeckmanInstruments));
    EXPECT_EQ(specTexts(window), kType100Ti);
    expectCalculatorEmpty(window);
    EXPECT_TRUE(window.messages.shown.empty());
}

// The date line is written once, at start-up, and no command touches it.
TEST(StartUp, DateLineKeepsTheStartTime)
{
    CoreWindow window;
    window.commands.Command3_Click();
    window.calculate("10000", "");
    window.commands.Command9_Click();
    EXPECT_EQ(window[Field::Label15], "3/7/2026 09:05 AM");
}

struct ManufacturerCase {
    const char* name;
    // A pointer to the handler, called with .* on the window's commands, so one test body serves
    // the three buttons.
    void (MainWindowCommands::*press)();
    Manufacturer manufacturer;
    const char* displayName;
    const char* rotor;
    std::vector<std::string> specs;
};

void PrintTo(const ManufacturerCase& c, std::ostream* out) { *out << c.name; }

class ManufacturerButton : public ::testing::TestWithParam<ManufacturerCase> {};

// Whatever was shown before, a manufacturer button leaves its own list and default rotor.
TEST_P(ManufacturerButton, ShowsItsListAndDefaultRotor)
{
    const ManufacturerCase& c = GetParam();
    // Starts once from each maker's list, so every case also covers pressing the button of the
    // group already shown.
    for (const auto before : {&MainWindowCommands::Command2_Click, &MainWindowCommands::Command3_Click,
                              &MainWindowCommands::Command5_Click}) {
        CoreWindow window;
        (window.commands.*before)();
        // Fills the rotor fields and the calculator with the data of another rotor, so that texts
        // a button left standing would show up in the comparisons below.
        window.chooseRotor("SS-34");
        window.calculate("10000", "");
        (window.commands.*c.press)();
        (window.commands.*c.press)(); // pressed twice: no entry doubled

        EXPECT_EQ(window[Field::Label16], c.displayName);
        EXPECT_EQ(window.fields.rotorList(), namesOf(c.manufacturer));
        EXPECT_EQ(window[Field::Combo1], c.rotor);
        EXPECT_EQ(specTexts(window), c.specs);
        expectCalculatorEmpty(window);
    }
}

// The Other group has no default rotor: its list name is "" and its eight rotor fields must be
// emptied, not left with the rotor shown before.
INSTANTIATE_TEST_SUITE_P(
    Commands, ManufacturerButton,
    ::testing::Values(ManufacturerCase{"Beckman", &MainWindowCommands::Command2_Click,
                                       Manufacturer::BeckmanInstruments, "Beckman Instruments", "Type 100Ti",
                                       kType100Ti},
                      ManufacturerCase{"Sorvall", &MainWindowCommands::Command3_Click, Manufacturer::Sorvall,
                                       "Sorvall Centrifuges", "T-890", kT890},
                      ManufacturerCase{"Other", &MainWindowCommands::Command5_Click, Manufacturer::Other,
                                       "Additional rotors", "", std::vector<std::string>(8, "")}),
    [](const auto& info) { return std::string(info.param.name); });

// A manufacturer button shows the same texts as choosing its default rotor from the list.
TEST(RotorChoice, DefaultRotorChosenAgainShowsTheSameTextsAndEmptiesTheCalculator)
{
    CoreWindow window;
    window.commands.Command3_Click();
    const std::vector<std::string> shownByButton = specTexts(window);
    // Gives the calculator something to lose; without it the final check would pass even if
    // choosing a rotor emptied nothing.
    window.calculate("", "10000");
    window.chooseRotor("T-890");
    EXPECT_EQ(specTexts(window), shownByButton);
    expectCalculatorEmpty(window);
}

TEST(RotorChoice, ReplacesAllEightFieldsAndKeepsManufacturerAndList)
{
    CoreWindow window;
    window.commands.Command3_Click();
    window.chooseRotor("SH-3000/microplate");
    EXPECT_EQ(specTexts(window), (std::vector<std::string>{"4700", "3706", "91.1", "   - ", "   - ",
                                                           "microplate", "   - ", "8138"}));
    // The second choice overwrites placeholders and values alike: Label25 goes from "   - " to ""
    // and Label26 from "8138" to "   - ". An update that skipped empty texts would leave the old
    // placeholder in Label25.
    window.chooseRotor("HBB-12");
    EXPECT_EQ(specTexts(window),
              (std::vector<std::string>{"2900", "2462", "262.1", "   - ", "262.1", "6 place", "", "   - "}));
    // A rotor of the other maker is found too, and the Sorvall list stays.
    window.chooseRotor("TLA-100");
    EXPECT_EQ(window[Field::Label22], "30.0");
    EXPECT_EQ(window[Field::Label16], "Sorvall Centrifuges");
    EXPECT_EQ(window.fields.rotorList(), namesOf(Manufacturer::Sorvall));
}

// The makers give no average radius for "Type 42.2Ti"; the field must not go on showing the
// radius of the rotor shown before.
TEST(RotorChoice, RotorWithoutAverageRadiusShowsThePlaceholder)
{
    CoreWindow window;
    // The start-up rotor shows 55.5 in Label23, so a field that was not written would still read
    // 55.5 here instead of "   - ".
    window.chooseRotor("Type 42.2Ti");
    EXPECT_EQ(specTexts(window), (std::vector<std::string>{"42000", "222654", "113.0", "104.0", "   - ",
                                                           "72 x 0.23", "16.5", "9"}));
}

TEST(RotorChoice, UnknownNameKeepsTheRotorButEmptiesTheCalculator)
{
    CoreWindow window;
    window.calculate("10000", "");
    // Differs from the catalogue's name only in case, which is enough for the lookup to miss. The
    // rotor box still shows the typed text because chooseRotor writes it before the handler runs.
    window.chooseRotor("type 100ti");
    EXPECT_EQ(specTexts(window), kType100Ti);
    expectCalculatorEmpty(window);
    EXPECT_EQ(window[Field::Combo1], "type 100ti");
}

struct ClearingCase {
    const char* name;
    void (MainWindowCommands::*press)();
    std::array<const char*, 4> after; // RCF box, RPM result, RPM box, RCF result
};

void PrintTo(const ClearingCase& c, std::ostream* out) { *out << c.name; }

class Clearing : public ::testing::TestWithParam<ClearingCase> {};

TEST_P(Clearing, EmptiesOnlyItsFields)
{
    CoreWindow window;
    window.chooseRotor("SS-34");
    // Fills the four calculator fields with 10000, 9147, 9147 and 10000, so each one that a
    // handler empties is a visible change.
    window.calculate("10000", "");
    const std::vector<std::string> specs = specTexts(window);
    // A copy of the whole record, taken before the press, for the fields and the list that no
    // clearing command may touch.
    const FieldRecord before = window.fields;

    (window.commands.*GetParam().press)();

    for (std::size_t i = 0; i < kCalculatorFields.size(); ++i)
        EXPECT_EQ(window[kCalculatorFields[i]], GetParam().after[i]) << i;
    EXPECT_EQ(specTexts(window), specs);
    for (const Field field : {Field::Label15, Field::Label16, Field::Combo1})
        EXPECT_EQ(window[field], before.text(field));
    EXPECT_EQ(window.fields.rotorList(), before.rotorList());
    EXPECT_TRUE(window.messages.shown.empty());
}

// A click into a box keeps that box's own text and empties the other three fields; Reset keeps
// none of the four.
INSTANTIATE_TEST_SUITE_P(
    Commands, Clearing,
    ::testing::Values(
        ClearingCase{"Reset", &MainWindowCommands::Command9_Click, {"", "", "", ""}},
        ClearingCase{"ClickIntoRcfBox", &MainWindowCommands::Text9_Click, {"10000", "", "", ""}},
        ClearingCase{"ClickIntoRpmBox", &MainWindowCommands::Text10_Click, {"", "", "9147", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a click into a box only that box holds a value, so calculate converts from it.
TEST(Clearing, ClickIntoRpmBoxThenCalculateConvertsTheRpm)
{
    CoreWindow window;
    window.chooseRotor("SS-34");
    window.calculate("10000", "");
    // Needed for the conversion: with both boxes filled, calculate would only round the two values
    // and compute nothing. The click leaves 9147 alone, so the RCF is worked out from it.
    window.commands.Text10_Click();
    window.commands.Command4_Click();
    EXPECT_EQ(window[Field::Text10], "9147");
    EXPECT_EQ(window[Field::Text9], "10000"); // 1.117 x 107.0 x 9.147^2 = 9999.87
    EXPECT_TRUE(window.messages.shown.empty());
}

TEST(Clearing, ResetOnEmptyFieldsChangesNothing)
{
    CoreWindow window;
    // Comparing whole records also catches a change to a field outside the calculator, such as the
    // date line.
    const FieldRecord before = window.fields;
    window.commands.Command9_Click();
    EXPECT_EQ(window.fields, before);
    EXPECT_TRUE(window.messages.shown.empty());
}

} // namespace
} // namespace rotaglen
