#pragma once

#include <ostream>
#include <span>
#include <string>

namespace rotaglen::cli {

// Runs rotaglen-cli on its arguments (without the program's name). The result goes to `out` only
// once it is complete; one-line messages go to `err`. Returns the exit status: 0 done, 1 refused
// by a limit or not computable, 2 bad usage. Throws nothing.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace rotaglen::cli
