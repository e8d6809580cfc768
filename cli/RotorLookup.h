#pragma once

#include <string>
#include <string_view>

#include "cli/CommandSet.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::cli {

// The rotor a name on the command line stands for; an unknown name fails with the closest names,
// a name that fits several rotors (ignoring case and blanks) with the rotors it fits.
const planner::Rotor& RotorNamed(const planner::RotorSet& rotors, std::string_view name);
// The same, looked up in the rotors the command set gives for that name.
const planner::Rotor& RotorNamed(const CommandSet& commands, std::string_view name);

// The maker's display name for a --maker value, ignoring case: "beckman", "sorvall", "mine" or "my"
// for the lab's own rotors, or any maker's display name ("My rotors"). Anything else is a usage
// error that lists the choices.
std::string MakerNamed(std::string_view maker);

} // namespace rotaglen::cli
