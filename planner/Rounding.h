#pragma once

// How the planner rounds: a computed result as the calculator rounds it, a value the user typed,
// and a limit.

namespace rotaglen::planner {

// A computed value as its 15 significant digits read back, as the calculator writes every raw
// result before it rounds it: 241830.49999999997 is 241830.5, 799771.99999999988 is 799772.
double FifteenDigits(double value);

// A result rounded as the calculator rounds: 15 significant digits first, then half away from 0.
double WholeNumber(double value);

// A typed value as the calculator shows it once rounded: whole, halves away from zero, without the
// 15-digit step that a computed result takes first (the calculator rounds the typed text itself).
double TypedWhole(double value);

// Rounded down after the 15-digit step, so that 34445.99999999999 computed for 34446 stays 34446,
// while a limit is never rounded up.
double WholeDown(double value);

} // namespace rotaglen::planner
