#pragma once

// The whole register and run log as one CSV file of entries, the file the page exports and
// imports: log export, and log import into a lab's empty store.

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

void SetUpLogExport(CLI::App* sub, CommandSet& commands);
void SetUpLogImport(CLI::App* sub, CommandSet& commands);

} // namespace rotaglen::cli
