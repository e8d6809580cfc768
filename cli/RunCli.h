#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

namespace rotaglen::cli {

// Runs rotaglen-cli on its arguments (without the program's name), over the catalogue and the lab's
// own rotors kept in `storeFile`. The result goes to `out` only once it is complete; one-line
// messages go to `err`. Returns the exit status: 0 done, 1 refused by a limit or not computable,
// 2 bad usage. Throws nothing.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& storeFile);

// As above, with the store where the program keeps it: RotorStore::DefaultPath().
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace rotaglen::cli
