#pragma once

#include <optional>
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

// --serial SERIAL beside the rotor argument `rotor`: a run planned on one of the lab's registered
// rotors, at the limits in force for that serial; one of the two must be given, not both.
CLI::Option* AddSerialOption(CLI::App* sub, std::string& serial, CLI::Option* rotor);
// The rotor a run is planned on: the one named, or, where --serial was given, the serial's rotor
// as rotorstore::SerialRotor gives it at the run's time (retired: refused, naming why; unknown:
// bad usage). `held` keeps a serial's rotor for the rest of the run. `rotorWord` names the argument.
const planner::Rotor& RotorOrSerial(const CommandSet& commands, const std::string& name,
                                    const CLI::Option* serialOption, const std::string& serial,
                                    std::optional<planner::Rotor>& held, const std::string& rotorWord = "ROTOR");

// The maker's display name for a --maker value, ignoring case: a maker's word ("beckman", "mine"
// for the lab's own rotors), its display name ("My rotors") or the display name's first word
// ("my"). Anything else is a usage error that lists the words.
std::string MakerNamed(std::string_view maker);
// What --maker's help says of it: every maker's word, the lab's own last.
std::string MakerOptionHelp();

} // namespace rotaglen::cli
