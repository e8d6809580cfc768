#pragma once

// How the planner rounds: a computed result as the calculator rounds it, a value the user typed,
// and a limit.

namespace rotaglen::planner {

// A result rounded as the calculator rounds: 15 significant digits first, then half away from 0.
double WholeNumber(double value);

// A typed value as the calculator shows it once rounded: whole, halves away from zero, without the
// 15-digit step that a computed result takes first (the calculator rounds the typed text itself).
double TypedWhole(double value);

// Rounded down after the 15-digit step, so that 34445.99999999999 computed for 34446 stays 34446,
// while a limit is never rounded up.
double WholeDown(double value);

} // namespace rotaglen::planner
