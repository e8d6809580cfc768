#include <iostream>
#include <string>
#include <vector>

#include "cli/RunCli.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = rotaglen::cli::RunCli(args, std::cout, std::cerr);
    // A full disk or a closed file must not pass for a written result.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "rotaglen-cli: cannot write the output\n";
        return 1;
    }
    return status;
}
