#pragma once

#include <string_view>
#include <vector>

#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::plannerwindow {

// The rotors a search shows: with nothing typed, the maker's rotors in list order; with a name
// typed in part, every rotor of the set whose name holds it, ignoring case and blanks ("41ti"
// finds "SW 41Ti"), whichever maker it is from: those whose whole name it is first, then the others,
// each in list order.
std::vector<const planner::Rotor*> SearchRotors(const planner::RotorSet& rotors, std::string_view maker,
                                                std::string_view typed);

} // namespace rotaglen::plannerwindow
