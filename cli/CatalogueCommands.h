#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// rotors and show: the catalogue's own texts, exactly as stored.
void SetUpRotors(CLI::App* sub, CommandSet& commands);
void SetUpShow(CLI::App* sub, CommandSet& commands);

} // namespace rotaglen::cli
