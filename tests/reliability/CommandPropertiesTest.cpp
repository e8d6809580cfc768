#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "calculator/NumberRules.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/calculator/CalculatorDoubles.h"
#include "tests/reliability/HostileTexts.h"
#include "tests/reliability/PressChecks.h"
#include "tests/reliability/PropertySeed.h"
#include "tests/reliability/ReferenceNumbers.h"

namespace rotaglen::reliability {
namespace {

using testing::CoreWindow;

// Steps of one rotor's session; with the second presses and the ways back they make nearly twice
// as many presses of calculate.
constexpr int kStepsPerRotor = 2000;
constexpr int kSweepPerRotor = 400;

struct Rotor {
    std::size_t index; // in the catalogue, Beckman Instruments first; the Other group comes last
    Manufacturer manufacturer;
    std::string name;
    std::string maxSpeed, maxRcf, radius;
};

std::vector<Rotor> EveryRotor()
{
    std::vector<Rotor> rotors;
    for (const auto manufacturer : {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall}) {
        for (const CatalogueEntry& entry : RotorCatalogue::Rotors(manufacturer)) {
            rotors.push_back({rotors.size(), manufacturer, std::string(entry.name),
                              std::string(entry.specs.MaxSpeed), std::string(entry.specs.MaxRcf),
                              std::string(entry.specs.RMax)});
        }
    }
    // The Other group has no rotor; its empty fields are held to the same rules.
    rotors.push_back({rotors.size(), Manufacturer::Other, "", "", "", ""});
    return rotors;
}

void PrintTo(const Rotor& rotor, std::ostream* out) { *out << '"' << rotor.name << '"'; }

std::string TestName(const ::testing::TestParamInfo<Rotor>& info)
{
    std::string name = (info.index < 10    ? "r00"
                        : info.index < 100 ? "r0"
                                           : "r") +
                       std::to_string(info.index) + '_';
    for (const char c : info.param.name.empty() ? std::string("Other") : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Shows the rotor as a user gets to it: the manufacturer's button, then the choice from the list.
void ShowRotor(CoreWindow& window, const Rotor& rotor)
{
    switch (rotor.manufacturer) {
    case Manufacturer::BeckmanInstruments:
        window.commands.Command2_Click();
        break;
    case Manufacturer::Sorvall:
        window.commands.Command3_Click();
        break;
    case Manufacturer::Other:
        window.commands.Command5_Click();
        return;
    }
    window.chooseRotor(rotor.name);
}

class EveryRotorOfTheCatalogue : public ::testing::TestWithParam<Rotor> {
protected:
    void SetUp() override
    {
        const Rotor& rotor = GetParam();
        ShowRotor(window, rotor);
        ASSERT_EQ(window[Field::Label19], rotor.maxSpeed);
        maxSpeed = ReferenceLenientValue(rotor.maxSpeed);
        maxRcf = ReferenceLenientValue(rotor.maxRcf);
        radiusFactor = ReferenceLenientValue(rotor.radius) * 1.117;
    }

    // A click into a clearing command, checked like a press.
    std::string Click(Clearing command)
    {
        const auto handler = [this, command] {
            if (command == Clearing::Command9)
                window.commands.Command9_Click();
            else if (command == Clearing::Text9)
                window.commands.Text9_Click();
            else
                window.commands.Text10_Click();
        };
        return CheckClearing(command, Record(window, handler));
    }

    std::string Rcf() { return texts.Next(maxRcf, radiusFactor); }
    std::string Rpm() { return texts.Next(maxSpeed, radiusFactor); }

    // One thing a user does, ending in a press of calculate where it would.
    std::string Step()
    {
        const auto what = texts.Below(100);
        if (what < 34) { // click into the RCF box, type, calculate
            if (auto failure = Click(Clearing::Text9); !failure.empty())
                return failure;
            window.fields.setText(Field::Text9, Rcf());
        } else if (what < 68) { // click into the RPM box, type, calculate
            if (auto failure = Click(Clearing::Text10); !failure.empty())
                return failure;
            window.fields.setText(Field::Text10, Rpm());
        } else if (what < 80) { // reach both boxes with the keyboard, which clears nothing
            window.fields.setText(Field::Text9, Rcf());
            window.fields.setText(Field::Text10, Rpm());
        } else if (what < 85) { // press again as things stand
        } else if (what < 90) { // reset, and sometimes calculate with nothing typed
            if (auto failure = Click(Clearing::Command9); !failure.empty() || texts.Chance(50))
                return failure;
        } else if (what < 94) { // empty one box with the keyboard
            window.fields.setText(texts.Chance(50) ? Field::Text9 : Field::Text10, "");
        } else if (what < 98) { // type into the rotor box, which chooses nothing
            window.fields.setText(Field::Combo1, texts.Chance(50) ? Rcf() : "SS-34");
        } else { // choose the rotor from the list again
            ShowRotor(window, GetParam());
            return {};
        }
        return PressCalculateAndCheck(window, presses);
    }

    CoreWindow window;
    HostileTexts texts{PartSeed(PropertySeed(), 100 + GetParam().index)};
    double maxSpeed = 0, maxRcf = 0, radiusFactor = 0;
    std::size_t presses = 0;
};

// Any sequence of typing, clicks, resets and presses, with ordinary and hostile texts alike.
TEST_P(EveryRotorOfTheCatalogue, EveryPressEndsInAConversionOrOneMessage)
{
    SCOPED_TRACE(SeedNote(PropertySeed()));
    for (int step = 0; step < kStepsPerRotor; ++step) {
        const std::string failure = Step();
        ASSERT_TRUE(failure.empty()) << "step " << step << ": " << failure;
    }
    RecordProperty("presses", static_cast<int>(presses));
    // Most steps end in a press, so the run checks what it claims to.
    EXPECT_GT(presses, static_cast<std::size_t>(kStepsPerRotor / 2));
}

// RCFs from 0 to the rotor's limit and just past it, each converted to an RPM and back.
TEST_P(EveryRotorOfTheCatalogue, EveryRcfUpToTheLimitComesBackWithinRounding)
{
    for (int step = 0; step <= kSweepPerRotor + 2; ++step) {
        const double rcf = maxRcf * step / kSweepPerRotor;
        window.commands.Command9_Click();
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, rcf, std::chars_format::fixed, 3);
        window.fields.setText(Field::Text9,
                              std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
        const std::string failure = PressCalculateAndCheck(window, presses);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    RecordProperty("presses", static_cast<int>(presses));
}

// Pasted texts far longer than the fuzz targets try, whose digits and exponent must be weighed
// together: each is read as the C library reads it, and a press on it in either box goes by the
// rules.
TEST(PastedTexts, AMegabyteLongIsReadWhole)
{
    constexpr std::size_t kMegabyte = 1'000'000;
    const std::string texts[] = {
        "1" + std::string(kMegabyte, '0'),                // beyond doubles
        std::string(kMegabyte, ' ') + "5000",             // 5000
        "0." + std::string(kMegabyte, '0') + "1e1000000", // 0.1
        std::string(kMegabyte, '0') + "1e-999990",        // below the denormals
        "1" + std::string(kMegabyte, '0') + "e-1000000",  // 1
        "-" + std::string(kMegabyte, '9'),                // beyond doubles, negative
        std::string(kMegabyte / 2, '7') + "e-" + std::to_string(kMegabyte / 2 - 3), // 777.77...
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(LenientValue(text), ReferenceLenientValue(text)) << Printable(text);
        for (const Field box : {Field::Text9, Field::Text10}) {
            CoreWindow window;
            window.fields.setText(box, text);
            std::size_t presses = 0;
            const std::string failure = PressCalculateAndCheck(window, presses);
            EXPECT_TRUE(failure.empty()) << failure;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reliability, EveryRotorOfTheCatalogue, ::testing::ValuesIn(EveryRotor()), TestName);

} // namespace
} // namespace rotaglen::reliability
