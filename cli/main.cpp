#include <iostream>
#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>

#include "cli/RunCli.h"

// The time the register and the log take for now. ROTAGLEN_NOW_EPOCH, seconds since 1970 UTC as
// SOURCE_DATE_EPOCH gives them, stands in for the clock where it is set, so that a test (or a lab
// entering a paper logbook after the fact) gets the same statuses and refusals every time; it is
// read here alone, and only a whole number is taken.
rotaglen::rotorlog::Instant Now()
{
    if (const char* fixed = std::getenv("ROTAGLEN_NOW_EPOCH"); fixed && *fixed) {
        char* end = nullptr;
        const long long seconds = std::strtoll(fixed, &end, 10);
        if (end && *end == '\0' && seconds >= 0)
            return rotaglen::rotorlog::Instant(std::chrono::seconds(seconds));
    }
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = rotaglen::cli::RunCli(args, std::cout, std::cerr, Now());
    // A full disk or a closed file must not pass for a written result.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "rotaglen-cli: cannot write the output\n";
        return 1;
    }
    return status;
}
