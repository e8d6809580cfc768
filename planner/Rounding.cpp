#include "planner/Rounding.h"

#include <cmath>

#include "calculator/NumberRules.h"

namespace rotaglen::planner {

double WholeNumber(double value)
{
    if (!std::isfinite(value))
        return value;
    // Written with 15 significant digits and read back, as the calculator does with every raw
    // result before it rounds it: 241830.49999999997 becomes 241830.5 and so 241831.
    const double fifteenDigits = LenientValue(GeneralNumberText(value));
    if (!std::isfinite(fifteenDigits)) // 1.7976931348623157E+308 rounds past the largest double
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
    return std::floor(LenientValue(GeneralNumberText(value))) + 0.0; // + 0.0: never "-0"
}

} // namespace rotaglen::planner
