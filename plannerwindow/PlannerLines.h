#pragma once

// The sentences the planner window shows around its figures are the planner's own, written once
// beside its answers, so the window says what the command-line tool says.

#include "planner/RunAnswers.h"
// The rotor's own lines (its limits, the top speed a speed box hints at, the figures used) are the
// planner's show answer's, which the panels use beside these.
#include "planner/RotorAnswer.h"

namespace rotaglen::plannerwindow {

using planner::KFactorLine;
using planner::PelletingTimeText;
using planner::RcfAtText;

} // namespace rotaglen::plannerwindow
