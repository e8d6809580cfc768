#pragma once

// How the planner window's and the web page's number boxes read what users type: the calculator's
// way, "." as the decimal point whatever the locale, and no grouping. "12,000" could be twelve
// thousand or twelve, and "12 000" looks like two numbers, so both are refused rather than guessed.

#include <optional>
#include <string>
#include <string_view>

namespace rotaglen::planner {

// A figure that must be above 0 (a density, a radius, a time), may also be 0 (an adapter's height,
// a run of no minutes), or may be anything (a temperature).
enum class Bound { AboveZero, ZeroOrMore, Any };

// What a box holds. An empty box is neither a value nor a problem: the figure is left out.
struct FieldReading {
    std::optional<double> value; // finite, within the bound
    std::string problem;         // why the text is no such figure, in words for the user
    bool empty() const { return !value && problem.empty(); }
};

// Blanks around the number are ignored. A number is an optional sign, digits with at most one ".",
// and an optional exponent ("1.2e4").
FieldReading ReadField(std::string_view text, Bound bound = Bound::AboveZero);

// What a box says when its text is not a number of that form.
inline constexpr std::string_view kHowToWriteNumbers =
    "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5";

} // namespace rotaglen::planner
