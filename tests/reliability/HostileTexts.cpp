#include "tests/reliability/HostileTexts.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace rotaglen::reliability {

namespace {

// Texts that have each tripped some number reader somewhere: other notations, other scripts,
// the C library's own extras, control characters and bytes that are not UTF-8.
constexpr std::string_view kNasty[] = {
    "inf",
    "-inf",
    "nan",
    "NaN",
    "infinity",
    "0x10",
    "0x1p4",
    "1e",
    "1e+",
    "E5",
    "d5",
    "D+3",
    "-",
    "+",
    ".",
    "-.",
    "+.",
    "+-5",
    "--5",
    "5-",
    "..5",
    "1..5",
    "1.2.3",
    "1e5e5",
    "1d",
    "\t",
    "\n",
    "\r\n5",
    "\r5",
    "\v5",
    "\f5",
    std::string_view("\0"
                     "5",
                     2),
    std::string_view("5\0"
                     "7",
                     3),
    "\x1b[2J",
    "\x7f",
    "5\x7f",
    "\xef\xbc\x95\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90", // fullwidth 5000
    "\xe2\x88\x92"
    "5000", // minus sign U+2212
    "10\xc2\xa0"
    "000",                              // no-break space
    "\xd9\xa5\xd9\xa0\xd9\xa0\xd9\xa0", // Arabic-Indic 5000
    "\xc2\xbd",
    "5000 \xc3\x97 g",
    "\xff\xfe",
    "\xc0\x80",
    "\xed\xa0\x80",
    "5\xf0\x9f\x92\xa5",
    "2.2250738585072011e-308",
    "2.4703282292062327e-324",
    "4.9e-324",
    "1e-320",
    "1.7976931348623157e308",
    "1.7976931348623159e308",
    "179769313486231580793728971405301e276",
    "1e308",
    "-1e308",
    "1e309",
    "1e400",
    "-1e400",
    "1e-400",
    "-1e-400",
    "0e99999",
    "1e99999999999999999999",
    "-0",
    "-0.0",
    "0.0e-0",
    "00000",
    "-00000.4",
    "1,000,000",
    "1.000,5",
    "12,34.5",
    "1 2 3",
    "$5",
    "5 %",
};

} // namespace

double HostileTexts::Uniform(double low, double high)
{
    return low + (high - low) * (static_cast<double>(random_() >> 11) * 0x1.0p-53);
}

std::string HostileTexts::Digits(std::size_t count)
{
    std::string digits;
    digits.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + Below(10));
    return digits;
}

std::string HostileTexts::Ordinary(double limit)
{
    char buffer[64];
    const auto decimals = static_cast<int>(Below(5));
    switch (Below(8)) {
    case 0: // a whole number up to a quarter past the limit
        std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(Uniform(0, limit * 1.25)));
        break;
    case 1: // a decimal number up to a quarter past the limit
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, Uniform(0, limit * 1.25));
        break;
    case 2: { // at the limit, or just either side of it, where rounding decides
        constexpr double kOffsets[] = {-1, -0.6, -0.5, -0.4, 0, 0, 0.4, 0.49999999999999994, 0.5, 0.6, 1};
        std::snprintf(buffer, sizeof buffer, "%.17g", limit + kOffsets[Below(std::size(kOffsets))]);
        break;
    }
    case 3: // small values, where a result rounds to 0 or 1
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, Uniform(0, 20));
        break;
    case 4: { // exponent forms, with either letter in either case
        constexpr char kLetters[] = {'e', 'E', 'd', 'D'};
        const char* const sign = Chance(20) ? (Chance(50) ? "+" : "-") : "";
        std::snprintf(buffer, sizeof buffer, "%.*f%c%s%d", decimals, Uniform(0, 10), kLetters[Below(4)], sign,
                      static_cast<int>(Below(7)));
        break;
    }
    case 5: // leading zeros, a plus sign, a point at either end
        std::snprintf(buffer, sizeof buffer, "%s%s%.0f%s", Chance(50) ? "+" : "", Chance(50) ? "000" : "",
                      std::floor(Uniform(0, limit)), Chance(50) ? "." : "");
        if (Chance(30))
            return "." + Digits(1 + Below(4));
        break;
    case 6: { // grouped by the user: "10 000", "10,000", "10.000"
        const auto whole = static_cast<long long>(Uniform(1000, limit * 1.25));
        constexpr char kSeparators[] = {' ', ',', '.', '\''};
        std::snprintf(buffer, sizeof buffer, "%lld%c%03lld", whole / 1000, kSeparators[Below(4)],
                      whole % 1000);
        break;
    }
    default: // a negative value
        return (Chance(70) ? "-" : "- ") + Ordinary(limit);
    }
    return buffer;
}

std::string HostileTexts::Hostile(double radiusFactor)
{
    char buffer[400];
    switch (Below(9)) {
    case 0:
    case 1:
        return std::string(kNasty[Below(std::size(kNasty))]);
    case 2: { // exponents of many digits
        const char* const mantissas[] = {"0", "1", "-1", "0.000", "9.99", ".5"};
        return std::string(mantissas[Below(std::size(mantissas))]) + (Chance(50) ? "e" : "E") +
               (Chance(50) ? "-" : (Chance(50) ? "+" : "")) + Digits(1 + Below(25));
    }
    case 3: { // hundreds of digits, with or without a point and an exponent that brings them back
        std::string text = (Chance(30) ? "-" : "") + Digits(1 + Below(1200));
        if (Chance(40))
            text.insert(Below(text.size() + 1), ".");
        if (Chance(30))
            text += "e-" + std::to_string(Below(1500));
        return text;
    }
    case 4: { // a tiny or huge value whose zeros and exponent nearly cancel
        const std::size_t zeros = 300 + Below(400);
        return "0." + std::string(zeros, '0') + Digits(1 + Below(20)) + "e" +
               std::to_string(zeros - Below(10));
    }
    case 5: { // any bytes at all
        std::string bytes;
        for (auto i = Below(33); i > 0; --i)
            bytes += static_cast<char>(Below(256));
        return bytes;
    }
    case 6: { // a speed whose RCF, or its 15-digit text, lies at the top of the range of a double
        double speed = -1000 * std::sqrt(DBL_MAX / radiusFactor);
        for (auto steps = Below(60); steps > 0; --steps)
            speed = std::nextafter(speed, 0.0);
        for (auto steps = Below(4); steps > 0; --steps)
            speed = std::nextafter(speed, -INFINITY);
        std::snprintf(buffer, sizeof buffer, Chance(50) ? "%.0f" : "%.17g", speed);
        return buffer;
    }
    case 7: // large negative speeds, whose RCFs are huge but may still be shown
        std::snprintf(buffer, sizeof buffer, "-%.*fe%d", static_cast<int>(Below(17)), Uniform(1, 10),
                      static_cast<int>(140 + Below(30)));
        return buffer;
    default: // denormals and other tiny values
        std::snprintf(buffer, sizeof buffer, "%.*g", static_cast<int>(1 + Below(17)),
                      std::ldexp(Uniform(0, 1), -static_cast<int>(1000 + Below(80))));
        return buffer;
    }
}

std::string HostileTexts::WithNoise(std::string text)
{
    constexpr std::string_view kUnits[] = {" g", "g", " x g", " rpm", "rpm", "%", "!", "abc", " \xc3\x97g"};
    constexpr char kBlanks[] = {' ', ' ', '\t', '\n'};
    if (Chance(25)) {
        for (auto count = 1 + Below(3); count > 0; --count)
            text.insert(Below(text.size() + 1), 1, kBlanks[Below(4)]);
    }
    if (Chance(15))
        text += kUnits[Below(std::size(kUnits))];
    if (Chance(5))
        text.insert(0, Chance(50) ? "~" : "\xe2\x89\x88"); // an approximate sign
    return text;
}

std::string HostileTexts::Next(double limit, double radiusFactor)
{
    const auto kind = Below(100);
    if (kind < 60)
        return WithNoise(Ordinary(limit));
    if (kind < 90)
        return Hostile(radiusFactor);
    return WithNoise(Ordinary(limit)) + Hostile(radiusFactor);
}

} // namespace rotaglen::reliability
