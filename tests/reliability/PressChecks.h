#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calculator/MainWindowFields.h"
#include "calculator/UserMessages.h"
#include "tests/calculator/CalculatorDoubles.h"

// What every press of the calculator's commands must do, whatever the user typed: checks that
// both the property tests and the fuzz targets apply to each press they make. Each check gives an
// empty text when the press went by the calculator's rules and otherwise says what went wrong,
// with the fields the press started from.
namespace rotaglen::reliability {

// One press: the fields before and after it, and the messages it showed.
struct Press {
    FieldRecord before;
    FieldRecord after;
    std::vector<Message> shown;
};

// Runs `command` on the window and records it as a press. The window's record of messages is
// emptied, so that a long run keeps no copies of the fields from earlier presses.
template <typename Command> Press Record(testing::CoreWindow& window, Command command)
{
    window.messages.shown.clear();
    window.messages.fieldsWhileShown.clear();
    Press press{window.fields, {}, {}};
    command();
    press.after = window.fields;
    press.shown = window.messages.shown;
    return press;
}

// Calculate: at most one message, and exactly the one the rules call for; the rotor fields, the
// manufacturer and the rotor list untouched; every calculator field empty, the text the user typed
// into the box that a warning names, or a plain whole number; a computed value the nearest whole
// number to what the formula gives.
std::string CheckCalculate(const Press& press);

enum class Clearing { Command9, Text9, Text10 };

// Reset and the clicks into an input box: only the calculator fields they name are emptied.
std::string CheckClearing(Clearing command, const Press& press);

// The way back: `rcfToRpm` converted an RCF without a message, `rpmToRcf` converted the RPM it
// showed back to an RCF. The two RCFs differ by no more than the rounding of the RPM to a whole
// number can account for.
std::string CheckRoundTrip(const Press& rcfToRpm, const Press& rpmToRcf);

// Presses calculate and checks the press; after a conversion without a message it also presses
// again (which must change nothing) and, where the RPM was computed from an RCF, converts that RPM
// back from a click into the RPM box. Adds every press made to `presses`.
std::string PressCalculateAndCheck(testing::CoreWindow& window, std::size_t& presses);

// The window's fields, for a failure report.
std::string Describe(const FieldRecord& fields);

} // namespace rotaglen::reliability
