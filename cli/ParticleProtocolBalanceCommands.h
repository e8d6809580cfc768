#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// particle, protocol and balance: what a run pellets of particles of a given size, a whole
// protocol carried over to other rotors, and where to put the tubes.
void AddParticleProtocolBalanceCommands(CLI::App& app, CommandSet& commands);

} // namespace rotaglen::cli
