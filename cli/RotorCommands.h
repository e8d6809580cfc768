#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::cli {

// rotor add, edit, remove, import and export: the lab's own rotors, kept in `store`. A refused
// change leaves the store as it was.
void AddRotorCommands(CLI::App& app, CommandSet& commands, const rotorstore::RotorStore& store);

} // namespace rotaglen::cli
