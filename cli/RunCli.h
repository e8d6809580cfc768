#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "rotorlog/LogDates.h"

namespace rotaglen::cli {

// Runs rotaglen-cli on its arguments (without the program's name), over the catalogue and the lab's
// own rotors kept in `storeFile`. The result goes to `out` only once it is complete; one-line
// messages go to `err`. Returns the exit status: 0 done, 1 refused by a limit or not computable,
// 2 bad usage. Throws nothing.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& storeFile);

// As above, at the time `now` (UTC): the time the register and the log take for "now" (a run's
// default time, the check that a date is not in the future, each serial's age). The others take
// the system clock's time.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& storeFile, rotorlog::Instant now);

// As above, with the store where the program keeps it: RotorStore::DefaultPath().
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err, rotorlog::Instant now);

} // namespace rotaglen::cli
