// Adds rotors named PREFIX-0, PREFIX-1, ... to the store at $XDG_DATA_HOME, COUNT of them (0: until
// killed), and prints each name on its own line once its add has returned, flushed, so that a test
// that kills this process knows which rotors were reported done. With --wait, it first waits for its
// standard input to close, so that a test can start twenty at the same instant.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "rotorstore/RotorStore.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: rotorstore_writer PREFIX COUNT [--wait]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    if (argc > 3 && std::string(argv[3]) == "--wait") {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    rotaglen::rotorstore::RotorStore store;
    for (long i = 0; count == 0 || i < count; ++i) {
        rotaglen::rotorstore::MyRotor rotor;
        rotor.name = prefix + "-" + std::to_string(i);
        rotor.maxSpeedRpm = 10000 + static_cast<double>(i);
        rotor.rMaxMm = 100;
        rotor.tubes = "6 x 50";
        const auto added = store.add(rotor);
        if (!added) {
            std::fprintf(stderr, "%s\n", added.error().reason.c_str());
            return 1;
        }
        std::printf("%s\n", rotor.name.c_str());
        std::fflush(stdout);
    }
    return 0;
}
