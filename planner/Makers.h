#pragma once

#include <string_view>

namespace rotaglen::planner {

// Whether the user's word for a maker names this one: its display name or the display name's
// first word ("beckman", "Sorvall"), ignoring case.
bool MakerMatches(std::string_view displayName, std::string_view asked);

// Whether the word names one of the three makers, whether or not it has rotors in a set.
bool IsKnownMaker(std::string_view asked);

} // namespace rotaglen::planner
