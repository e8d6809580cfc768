#pragma once

// The sentences the planner window shows around its figures, made from the planner's values and
// written with the planner's own number texts, so the window says what the command-line tool says.

#include <string>
#include <string_view>

#include "planner/Planner.h"

namespace rotaglen::plannerwindow {

// "Limits: 41000 rpm, 288000 x g at R max"
std::string LimitsLine(const planner::Rotor& rotor);

// Where a k factor comes from, with the figures it was worked out from:
// "496 at 20500 rpm, from the catalogue's 124 at 41000 rpm" or
// "5740 at 7000 rpm, from R max 107 mm and R min 35.2 mm".
std::string KFactorLine(const planner::Rotor& rotor, const planner::KFactor& k);

// What a run time worked out from k factors cannot know.
inline constexpr std::string_view kKFactorLimits =
    "k factors hold for a tube filled to R min and ignore temperature and viscosity; published values "
    "differ from the radii-based ones for a few rotors.";

// The text a box shows for a speed the user left empty: the rotor's top speed.
std::string TopSpeedHint(const planner::Rotor& rotor);

} // namespace rotaglen::plannerwindow
