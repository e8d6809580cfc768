// Logs runs on serial SERIAL of the store at $XDG_DATA_HOME, COUNT of them (0: until killed), each
// at 30000 rpm for 10 minutes, and prints each run's number in the log on its own line once its log
// call has returned, flushed, so that a test that kills this process knows which runs were reported
// logged. A refused run is printed as "refused: REASON" and ends it with 3. With --wait, it first
// waits for its standard input to close, so that a test can start several at the same instant.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "rotorstore/RotorRegister.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: rotorlog_writer SERIAL COUNT [--wait]\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    if (argc > 3 && std::string(argv[3]) == "--wait") {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    using namespace std::chrono;
    // A fixed now, after every run: the runs' times are fixed too, so that the test knows the log.
    const rotaglen::rotorlog::Instant now{sys_days(year{2026} / 6 / 1)};
    rotaglen::rotorstore::RotorRegister store;
    for (long i = 0; count == 0 || i < count; ++i) {
        rotaglen::rotorlog::LoggedRun run;
        run.serial = argv[1];
        run.at = now - hours(1);
        run.user = "logger";
        run.rpm = 30000;
        run.minutes = 10;
        const auto logged = store.log(run, now);
        if (!logged) {
            const bool refused = logged.error().problem == rotaglen::rotorstore::Problem::Refused;
            std::printf("%s%s\n", refused ? "refused: " : "failed: ", logged.error().reason.c_str());
            std::fflush(stdout);
            return refused ? 3 : 1;
        }
        std::printf("%lld\n", logged->id);
        std::fflush(stdout);
    }
    return 0;
}
