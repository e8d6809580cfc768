#pragma once

#include <span>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// The tool's subcommands, one row each, in the order its --help lists them.
std::span<const Subcommand> ToolSubcommands();

} // namespace rotaglen::cli
