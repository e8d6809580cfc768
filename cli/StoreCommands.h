#pragma once

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"

namespace rotaglen::cli {

// store init, check, upgrade and copy: the store My rotors are kept in, a lab's SQLite file or the
// facility's PostgreSQL database, as --store or ROTAGLEN_STORE names it.
void SetUpStoreGroup(CLI::App* group, CommandSet& commands);

} // namespace rotaglen::cli
