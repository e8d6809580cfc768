#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// convert, time, pellet, derate and compare: the planner's figures, held to the rotors' limits.
void AddFigureCommands(CLI::App& app, CommandSet& commands);

} // namespace rotaglen::cli
