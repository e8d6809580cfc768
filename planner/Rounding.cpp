#include "planner/Rounding.h"

#include <array>
#include <charconv>
#include <cmath>

namespace rotaglen::planner {

// The standard library writes and reads the digits without the calculator's texts around them,
// which a comparison of thousands of rotors would build and read for every figure.
double FifteenDigits(double value)
{
    std::array<char, 32> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 15);
    double read = value;
    const auto [end, error] = std::from_chars(digits.data(), written.ptr, read);
    // 1.7976931348623157E+308 has 15 digits past the largest double: they read as out of range,
    // as the digits of the smallest subnormals read as below it.
    if (error != std::errc{})
        return std::fabs(value) >= 1 ? std::copysign(HUGE_VAL, value) : value;
    return read;
}

double WholeNumber(double value)
{
    if (!std::isfinite(value))
        return value;
    const double fifteenDigits = FifteenDigits(value);
    if (!std::isfinite(fifteenDigits))
        return fifteenDigits;
    return std::round(fifteenDigits) + 0.0; // halves away from 0; + 0.0: never "-0", as "0" reads
}

double TypedWhole(double value)
{
    if (!std::isfinite(value))
        return value;
    // The whole number's exact digits read back: the whole number itself, and 0 for -0.
    return std::round(value) + 0.0;
}

double WholeDown(double value)
{
    if (!std::isfinite(value))
        return value;
    const double fifteenDigits = FifteenDigits(value);
    if (!std::isfinite(fifteenDigits))
        return fifteenDigits;
    return std::floor(fifteenDigits) + 0.0; // + 0.0: never "-0"
}

} // namespace rotaglen::planner
