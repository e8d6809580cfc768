#pragma once

#include <string>
#include <string_view>

#include "planner/Planner.h"

namespace rotaglen::cli {

// The rotor a name on the command line stands for; an unknown name fails with the closest names,
// a name that fits several rotors (ignoring case and blanks) with the rotors it fits.
const planner::Rotor& RotorNamed(const planner::RotorSet& rotors, std::string_view name);

// The maker's display name for a --maker value: "beckman", "sorvall" or any maker's display name,
// ignoring case. Anything else is a usage error that lists the choices.
std::string MakerNamed(const planner::RotorSet& rotors, std::string_view maker);

} // namespace rotaglen::cli
