#pragma once

#include <string_view>

// How the planner window reads what users type into its number boxes: the calculator's way, "." as
// the decimal point whatever the desktop's locale, and no grouping. "12,000" could be twelve
// thousand or twelve, and "12 000" looks like two numbers, so both are refused rather than guessed.
namespace rotaglen::plannerwindow {

struct TypedNumber {
    enum class State { Empty, Number, Malformed };
    State state = State::Empty;
    double value = 0; // for State::Number; always finite
};

// Blanks around the number are ignored. A number is an optional sign, digits with at most one
// ".", and an optional exponent ("1.2e4"); anything else, or a value beyond the range of a double,
// is malformed.
TypedNumber ReadTypedNumber(std::string_view text);

// What the window says at a box whose text is not a number of that form.
inline constexpr std::string_view kHowToWriteNumbers =
    "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5";

} // namespace rotaglen::plannerwindow

#include <optional>
#include <string>

namespace rotaglen::plannerwindow {

// What a box of the window holds, read for a figure that must be above 0 or, like an adapter's
// height, may also be 0. An empty box is neither a value nor a problem: the figure is left out.
enum class Bound { AboveZero, ZeroOrMore };
struct FieldReading {
    std::optional<double> value;
    std::string problem; // why the text is no such figure, for the user
    bool empty() const { return !value && problem.empty(); }
};
FieldReading ReadField(std::string_view text, Bound bound = Bound::AboveZero);

} // namespace rotaglen::plannerwindow
