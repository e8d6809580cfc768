#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "calculator/NumberRules.h"
#include "tests/reliability/HostileTexts.h"
#include "tests/reliability/PropertySeed.h"
#include "tests/reliability/ReferenceNumbers.h"

namespace rotaglen::reliability {
namespace {

constexpr int kTexts = 200'000;
constexpr int kNumbers = 200'000;

// The same double, bit for bit: the sign of a zero counts too.
bool SameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Show(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Doubles of every kind a result can be: any finite bit pattern, values in the calculator's own
// range, exact halves and their neighbours, the edges of the whole numbers that doubles hold
// exactly, the top of the range and the denormals.
class FiniteDoubles {
public:
    explicit FiniteDoubles(std::uint64_t seed) : random_(seed) {}

    double Next()
    {
        const auto kind = random_() % 7;
        const double unit = static_cast<double>(random_() >> 11) * 0x1.0p-53;
        const double sign = random_() % 2 ? -1 : 1;
        switch (kind) {
        case 0: {
            double value = std::bit_cast<double>(random_());
            return std::isfinite(value) ? value : unit;
        }
        case 1:
            return sign * unit * 1e6;
        case 2: {
            const double half = std::floor(unit * 1e6) + 0.5;
            const int step = static_cast<int>(random_() % 3) - 1;
            return sign * (step == 0 ? half : std::nextafter(half, step * INFINITY));
        }
        case 3:
            return sign * (0x1.0p53 + std::floor(unit * 64) - 32);
        case 4:
            return sign * std::nextafter(DBL_MAX, 0.0) * (1 - unit * 1e-14);
        case 5:
            return sign * DBL_TRUE_MIN * std::floor(unit * 1e6);
        default:
            return sign * std::ldexp(unit, static_cast<int>(random_() % 2098) - 1074); // below 2^1024
        }
    }

private:
    std::mt19937_64 random_;
};

TEST(NumberRulesProperties, LenientValueReadsEveryTextAsTheCLibraryDoes)
{
    const std::uint64_t seed = PropertySeed();
    SCOPED_TRACE(SeedNote(seed));
    HostileTexts texts(PartSeed(seed, 1));
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = texts.Next(1e5 * static_cast<double>(texts.Below(10)), 80);
        const double value = LenientValue(text);
        const double expected = ReferenceLenientValue(text);
        ASSERT_TRUE(SameDouble(value, expected))
            << Printable(text) << " reads as " << Show(value) << ", not " << Show(expected);
    }
}

// Numbers as a catalogue or a user might group them: blanks around, "," between thousands.
std::string Grouped(HostileTexts& texts)
{
    std::string digits = std::to_string(texts.Below(1'000'000'000));
    for (auto at = digits.size(); at > 3; at -= 3) {
        if (texts.Chance(60))
            digits.insert(at - 3, ",");
    }
    if (texts.Chance(40))
        digits += "." + std::to_string(texts.Below(1000));
    if (texts.Chance(20))
        digits += "e" + std::to_string(texts.Below(20));
    const std::string sign = texts.Chance(20) ? "-" : (texts.Chance(10) ? "+" : "");
    return std::string(texts.Below(3), ' ') + sign + digits + std::string(texts.Below(3), ' ');
}

TEST(NumberRulesProperties, StrictValueAcceptsExactlyTheWholeNumbers)
{
    const std::uint64_t seed = PropertySeed();
    SCOPED_TRACE(SeedNote(seed));
    HostileTexts texts(PartSeed(seed, 2));
    int accepted = 0;
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = texts.Chance(30) ? Grouped(texts) : texts.Next(1e5, 80);
        const std::optional<double> value = StrictValue(text);
        const std::optional<double> expected = ReferenceStrictValue(text);
        ASSERT_EQ(value.has_value(), expected.has_value())
            << Printable(text) << (value ? " is read as a number" : " is refused");
        if (value) {
            ++accepted;
            ASSERT_TRUE(SameDouble(*value, *expected))
                << Printable(text) << " reads as " << Show(*value) << ", not " << Show(*expected);
        }
    }
    // Both kinds of text are drawn often enough for the comparison to mean something.
    EXPECT_GT(accepted, kTexts / 5);
    EXPECT_LT(accepted, kTexts * 4 / 5);
}

// The calculation writes a whole number into the RPM box and reads it back strictly to compute the
// RCF: that must give the very same number, however many digits it has.
TEST(NumberRulesProperties, WholeNumberTextIsTheNearestWholeNumberAndReadsBack)
{
    const std::uint64_t seed = PropertySeed();
    SCOPED_TRACE(SeedNote(seed));
    FiniteDoubles numbers(PartSeed(seed, 3));
    for (int i = 0; i < kNumbers; ++i) {
        const double value = numbers.Next();
        const std::string text = WholeNumberText(value);
        ASSERT_TRUE(IsWholeNumberOf(text, value)) << Show(value) << " is written " << Printable(text);
        const double whole = std::round(value) == 0 ? 0.0 : std::round(value);
        const std::optional<double> strict = StrictValue(text);
        ASSERT_TRUE(strict && SameDouble(*strict, whole)) << Printable(text) << " does not read back";
        ASSERT_TRUE(SameDouble(LenientValue(text), whole)) << Printable(text) << " does not read back";
    }
}

// What counts of the 15-digit text is the number it reads back as: the raw result rounded to 15
// significant digits, never an infinity or a NaN for a finite value, never more digits.
TEST(NumberRulesProperties, GeneralNumberTextKeepsFifteenSignificantDigits)
{
    const std::uint64_t seed = PropertySeed();
    SCOPED_TRACE(SeedNote(seed));
    FiniteDoubles numbers(PartSeed(seed, 4));
    for (int i = 0; i < kNumbers; ++i) {
        const double value = numbers.Next();
        const std::string text = GeneralNumberText(value);
        ASSERT_TRUE(SameDouble(LenientValue(text), ReferenceFifteenDigits(value)))
            << Show(value) << " is written " << Printable(text);
        const std::string mantissa = text.substr(0, text.find('E'));
        ASSERT_EQ(mantissa.find_first_not_of("-0123456789."), std::string::npos) << Printable(text);
        const auto first = mantissa.find_first_of("123456789");
        const auto significant =
            first == std::string::npos
                ? 0
                : mantissa.size() - first - (mantissa.find('.', first) != std::string::npos ? 1 : 0);
        ASSERT_LE(significant, 15u) << Show(value) << " is written " << Printable(text);
    }
}

} // namespace
} // namespace rotaglen::reliability
