#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// convert, time, pellet, derate and compare: the planner's figures, held to the rotors' limits.
void SetUpConvert(CLI::App* sub, CommandSet& commands);
void SetUpTime(CLI::App* sub, CommandSet& commands);
void SetUpPellet(CLI::App* sub, CommandSet& commands);
void SetUpDerate(CLI::App* sub, CommandSet& commands);
void SetUpCompare(CLI::App* sub, CommandSet& commands);

} // namespace rotaglen::cli
