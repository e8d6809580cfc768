#include "calculator/MainWindowCommands.h"

#include <cmath>
#include <limits>

#include "calculator/NumberRules.h"
#include "catalogue/RotorCatalogue.h"

namespace rotaglen {

namespace {

constexpr double kRcfPerMmAt1000Rpm = 1.117; // RCF = 1.117 x R max (mm) x (RPM / 1000)^2
constexpr double kRpmUnit = 1000.0;          // the formula takes the speed in thousands

// What the R av field shows for the one rotor whose makers give no average radius, rather than
// leave the radius of the rotor shown before standing beside this one's data.
constexpr std::string_view kMissingValue = "   - ";

// The Other group has no rotor: all eight fields stand empty.
constexpr RotorSpec kNoRotor{"", "", "", "", "", "", "", ""};

// A value equal to its limit passes. A value beyond the range of a double never does, whatever
// its sign, since no field could show it.
bool exceeds(double value, double limit) { return limit < value || !std::isfinite(value); }

} // namespace

MainWindowCommands::MainWindowCommands(MainWindowFields& fields, MessageBox& messages, const Clock& clock,
                                       const DateLocale& locale)
    : fields_(fields), messages_(messages), clock_(clock), locale_(locale)
{
}

void MainWindowCommands::Form_Load()
{
    // Written once: the line keeps the time the program was started.
    fields_.setText(Field::Label15, DateLineText(clock_.now(), locale_));
    showManufacturer(Manufacturer::BeckmanInstruments);
}

void MainWindowCommands::Command2_Click() { showManufacturer(Manufacturer::BeckmanInstruments); }

void MainWindowCommands::Command3_Click() { showManufacturer(Manufacturer::Sorvall); }

void MainWindowCommands::Command5_Click() { showManufacturer(Manufacturer::Other); }

void MainWindowCommands::Combo1_Click()
{
    clearCalculator();
    // A name that is in no list (only typing can make one) leaves the rotor shown as it is.
    if (const auto specs = RotorCatalogue::FindRotor(text(Field::Combo1)))
        showSpec(*specs);
}

void MainWindowCommands::Command9_Click() { clearCalculator(); }

void MainWindowCommands::Text9_Click()
{
    clear(Field::Text10);
    clear(Field::Label17);
    clear(Field::Label18);
}

void MainWindowCommands::Text10_Click()
{
    clear(Field::Text9);
    clear(Field::Label17);
    clear(Field::Label18);
}

void MainWindowCommands::Command4_Click()
{
    const std::string rcfTyped = text(Field::Text9);
    const std::string rpmTyped = text(Field::Text10);
    const double maxSpeed = LenientValue(text(Field::Label19));
    const double maxRcf = LenientValue(text(Field::Label20));

    const bool given = !rcfTyped.empty() || !rpmTyped.empty();
    if (given && !exceeds(LenientValue(rpmTyped), maxSpeed) && !exceeds(LenientValue(rcfTyped), maxRcf)) {
        if (!convert(rcfTyped, rpmTyped))
            return;
    }

    // The boxes are held to the limits as they now stand, so a value computed from an accepted
    // one is held to its own limit too. At most one of these messages can apply.
    if (text(Field::Text10).empty() && text(Field::Text9).empty())
        messages_.show(kEnterData);
    if (exceeds(LenientValue(text(Field::Text10)), maxSpeed))
        refuse(kRpmTooHigh, {Field::Text9, Field::Label17, Field::Label18});
    if (exceeds(LenientValue(text(Field::Text9)), maxRcf))
        refuse(kRcfTooHigh, {Field::Text10, Field::Label17, Field::Label18});
}

// Both values end up as whole numbers in both boxes and both results. When both boxes were
// filled, nothing is computed: each is only rounded. False when the conversion was refused with
// a message of its own.
bool MainWindowCommands::convert(const std::string& rcfTyped, const std::string& rpmTyped)
{
    const bool rcfGiven = rpmTyped.empty();
    const bool rpmGiven = rcfTyped.empty();
    if (rcfGiven && LenientValue(rcfTyped) < 0) {
        refuse(kRcfNegative, {Field::Text10, Field::Label17, Field::Label18});
        return false;
    }

    fields_.setText(Field::Label18, rcfTyped);
    fields_.setText(Field::Label17, rpmTyped);
    if (rcfGiven) {
        const double rcf = LenientValue(rcfTyped);
        const double rpm =
            std::sqrt(rcf / (LenientValue(text(Field::Label21)) * kRcfPerMmAt1000Rpm)) * kRpmUnit;
        if (!std::isfinite(rpm)) { // only a rotor without a radius gets here
            refuse(kRpmTooHigh, {Field::Text9, Field::Label17, Field::Label18});
            return false;
        }
        fields_.setText(Field::Label17, GeneralNumberText(rpm));
    }
    fields_.setText(Field::Label17, WholeNumberText(LenientValue(text(Field::Label17))));
    fields_.setText(Field::Text10, text(Field::Label17));

    if (rpmGiven) {
        // The RCF is computed from the whole-number RPM now shown, not from the value typed.
        const auto rpm = StrictValue(text(Field::Text10));
        const auto radius = StrictValue(text(Field::Label21));
        double rcf = std::numeric_limits<double>::quiet_NaN();
        if (rpm && radius) {
            const double thousands = *rpm / kRpmUnit;
            rcf = (*radius * kRcfPerMmAt1000Rpm) * (thousands * thousands);
        }
        // A speed so far below zero that its square leaves the range of a double, or comes so
        // close to its top that rounding it to 15 digits goes past it (1.7976931348623153E+308 is
        // written "1.79769313486232E+308", which no double holds): no box could show that RCF.
        const std::string rcfText = std::isfinite(rcf) ? GeneralNumberText(rcf) : std::string();
        if (!std::isfinite(rcf) || !std::isfinite(LenientValue(rcfText))) {
            refuse(kRcfTooHigh, {Field::Text10, Field::Label17, Field::Label18});
            return false;
        }
        fields_.setText(Field::Label18, rcfText);
    }
    fields_.setText(Field::Label18, WholeNumberText(LenientValue(text(Field::Label18))));
    fields_.setText(Field::Text9, text(Field::Label18));
    return true;
}

void MainWindowCommands::showManufacturer(Manufacturer manufacturer)
{
    fields_.setText(Field::Label16, RotorCatalogue::DisplayName(manufacturer));
    fields_.clearRotorList();
    for (const std::string_view name : RotorCatalogue::RotorNames(manufacturer))
        fields_.appendRotor(name);

    const auto rotor = RotorCatalogue::DefaultRotor(manufacturer);
    fields_.setText(Field::Combo1, rotor.value_or(""));
    const auto specs = rotor ? RotorCatalogue::FindRotor(*rotor) : std::nullopt;
    showSpec(specs.value_or(kNoRotor));
    clearCalculator();
}

void MainWindowCommands::showSpec(const RotorSpec& specs)
{
    fields_.setText(Field::Label19, specs.MaxSpeed);
    fields_.setText(Field::Label20, specs.MaxRcf);
    fields_.setText(Field::Label21, specs.RMax);
    fields_.setText(Field::Label22, specs.RMin);
    fields_.setText(Field::Label23, specs.RAv.value_or(kMissingValue));
    fields_.setText(Field::Label24, specs.TubesVol);
    fields_.setText(Field::Label25, specs.Capacity);
    fields_.setText(Field::Label26, specs.KFactor);
}

void MainWindowCommands::clearCalculator()
{
    clear(Field::Text9);
    clear(Field::Text10);
    clear(Field::Label18);
    clear(Field::Label17);
}

void MainWindowCommands::refuse(const Message& message, std::initializer_list<Field> emptied)
{
    messages_.show(message);
    for (const Field field : emptied)
        clear(field);
}

} // namespace rotaglen
