#pragma once

// The sentences the planner window shows around its figures, made from the planner's values and
// written with the planner's own number texts, so the window says what the command-line tool says.

#include <string>
#include <string_view>

#include "planner/Planner.h"

namespace rotaglen::plannerwindow {

// "Limits: 41000 rpm, 288000 x g at R max"
std::string LimitsLine(const planner::Rotor& rotor);

// Where a k factor comes from, with the figures it was worked out from, and the rotor's own figure
// where it was set aside:
// "496 at 20500 rpm, from the catalogue's 124 at 41000 rpm",
// "5740 at 7000 rpm, derived from R max 107 mm and R min 35.2 mm" or
// "337 at 5000 rpm, derived from R max 96 mm and R min 33 mm; the catalogue's 33 set aside, which
// its radii contradict".
std::string KFactorLine(const planner::Rotor& rotor, const planner::KFactor& k);

// A pelleting time as a timer is set: "41.3 min", or "1:14 h" above an hour.
std::string PelletingTimeText(const planner::Pelleting& pelleting);

// The text a box shows for a speed the user left empty: the rotor's top speed.
std::string TopSpeedHint(const planner::Rotor& rotor);

} // namespace rotaglen::plannerwindow
