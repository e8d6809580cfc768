#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// particle, protocol and balance: what a run pellets of particles of a given size, a whole
// protocol carried over to other rotors, and where to put the tubes.
void SetUpParticle(CLI::App* sub, CommandSet& commands);
void SetUpProtocol(CLI::App* sub, CommandSet& commands);
void SetUpBalance(CLI::App* sub, CommandSet& commands);

} // namespace rotaglen::cli
