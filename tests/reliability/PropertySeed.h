#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace rotaglen::reliability {

// The seed of every generated run: ROTAGLEN_SEED when it is set, so that a failure seen once can
// be run again exactly, and otherwise a fixed one, so that every run of the suite is the same.
inline std::uint64_t PropertySeed()
{
    if (const char* text = std::getenv("ROTAGLEN_SEED"); text && *text)
        return std::strtoull(text, nullptr, 0);
    return 20260307;
}

// A seed of its own for each part of a run (a rotor, a kind of text), so that one part can be
// repeated without running the others first (splitmix64).
inline std::uint64_t PartSeed(std::uint64_t seed, std::uint64_t part)
{
    std::uint64_t z = seed + 0x9e3779b97f4a7c15 * (part + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

inline std::string SeedNote(std::uint64_t seed)
{
    return "seed " + std::to_string(seed) + " (run with ROTAGLEN_SEED=" + std::to_string(seed) +
           " to repeat)";
}

} // namespace rotaglen::reliability
