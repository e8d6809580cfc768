#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// rotors and show: the catalogue's own texts, exactly as stored.
void AddCatalogueCommands(CLI::App& app, CommandSet& commands);

} // namespace rotaglen::cli
