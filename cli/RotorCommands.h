#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// rotor add, edit, remove, import and export: the lab's own rotors, kept in the command set's
// store. A refused change leaves the store as it was.
void SetUpRotorGroup(CLI::App* group, CommandSet& commands);

} // namespace rotaglen::cli
