#pragma once

#include <string_view>

#include "planner/TypedFigure.h"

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

// The boxes' figures, read as the web page reads its boxes.
using planner::Bound;
using planner::FieldReading;
using planner::kHowToWriteNumbers;
using planner::ReadField;

} // namespace rotaglen::plannerwindow
