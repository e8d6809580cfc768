// Any bytes as what a user typed, for any rotor: the first byte chooses the rotor (the Other group
// after the 139 of the catalogue), the rest is the RCF box's text, then a zero byte and the RPM
// box's text. Each press of calculate, the second press after a conversion, the way back from a
// computed RPM, and a click into one box (the RPM box for an input of even length) and another
// press are held to the calculator's rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/RotorCatalogue.h"
#include "tests/calculator/CalculatorDoubles.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/reliability/PressChecks.h"

using namespace rotaglen;
using namespace rotaglen::reliability;

namespace {

void ShowRotor(testing::CoreWindow& window, std::size_t choice)
{
    const auto beckman = RotorCatalogue::Rotors(Manufacturer::BeckmanInstruments);
    const auto sorvall = RotorCatalogue::Rotors(Manufacturer::Sorvall);
    choice %= beckman.size() + sorvall.size() + 1;
    if (choice < beckman.size()) {
        window.chooseRotor(beckman[choice].name);
    } else if (choice - beckman.size() < sorvall.size()) {
        window.commands.Command3_Click();
        window.chooseRotor(sorvall[choice - beckman.size()].name);
    } else {
        window.commands.Command5_Click();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto separator = typed.find('\0');
    const std::string_view rcf = typed.substr(0, separator);
    const std::string_view rpm = separator == std::string_view::npos ? "" : typed.substr(separator + 1);

    testing::CoreWindow window;
    ShowRotor(window, data[0]);
    window.fields.setText(Field::Text9, rcf);
    window.fields.setText(Field::Text10, rpm);
    std::size_t presses = 0;
    const std::string failure = PressCalculateAndCheck(window, presses);
    Require(failure.empty(), failure);

    // A click into one box keeps its text (or the result written there) and converts from it.
    const bool intoRpmBox = size % 2 == 0;
    const auto click = Record(window, [&window, intoRpmBox] {
        if (intoRpmBox)
            window.commands.Text10_Click();
        else
            window.commands.Text9_Click();
    });
    const std::string cleared = CheckClearing(intoRpmBox ? Clearing::Text10 : Clearing::Text9, click);
    Require(cleared.empty(), cleared);
    const std::string again = PressCalculateAndCheck(window, presses);
    Require(again.empty(), again);
    return 0;
}
