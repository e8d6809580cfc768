#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace rotaglen::reliability {

// Texts a user might type or paste into an input box, from the ordinary ("10000", "5000 g",
// "1e4") to the hostile (1e400, a thousand digits, control characters, broken UTF-8), drawn from a
// seeded generator so that a failure can be repeated from its seed.
class HostileTexts {
public:
    explicit HostileTexts(std::uint64_t seed) : random_(seed) {}

    // A text for a box whose limit is `limit` (the rotor's max speed or max RCF), drawn more often
    // near that limit. `radiusFactor` is 1.117 x the rotor's R max: speeds are also aimed at the
    // edge where their RCF leaves the range of a double.
    std::string Next(double limit, double radiusFactor);

    // A whole number below `bound`, and a chance of `percent` in a hundred.
    std::uint64_t Below(std::uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }
    bool Chance(unsigned percent) { return Below(100) < percent; }

private:
    std::string Ordinary(double limit);
    std::string Hostile(double radiusFactor);
    std::string Digits(std::size_t count);
    std::string WithNoise(std::string text);
    double Uniform(double low, double high);

    std::mt19937_64 random_;
};

} // namespace rotaglen::reliability
