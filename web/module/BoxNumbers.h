#pragma once

// What the page's number boxes hold. As in the planner window, "." is the decimal point and there
// is no grouping: "12,000" could be twelve thousand or twelve, so it is refused rather than guessed.

#include <optional>
#include <string>
#include <string_view>

namespace rotaglen::web {

// A figure that must be above 0 (a density, a radius) or, like an adapter's height or a speed to
// convert, may also be 0.
enum class Bound { AboveZero, ZeroOrMore };

struct BoxNumber {
    std::optional<double> value; // finite, within the bound
    std::string problem;         // why the text is no such figure, in words for the user
    bool empty() const { return !value && problem.empty(); }
};

// Blanks around the number are ignored; an empty box is neither a value nor a problem.
BoxNumber ReadBox(std::string_view text, Bound bound);

inline constexpr std::string_view kHowToWriteNumbers =
    "Write a plain number with \".\" as the decimal point and no grouping, like 12000 or 1.5";

} // namespace rotaglen::web
