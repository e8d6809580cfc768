// The planner's basic figures: catalogue texts read as numbers, the force relation, the rounding
// of results and the radius a choice gives.

#include "planner/Planner.h"

#include <cmath>
#include <cstdint>

#include "calculator/NumberRules.h"
#include "planner/Plausibility.h"
#include "planner/Refusals.h"
#include "planner/Rounding.h"

namespace rotaglen::planner {

namespace {

// The calculator's constants: RCF = (r x 1.117) x (n / 1000)^2, grouped as it groups them, so that
// a result agrees with the window to the last bit and thus to the rounding of a half.
constexpr double kRcfPerMmAt1000Rpm = 1.117;
constexpr double kRpmUnit = 1000.0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A catalogue text of plain digits with at most one point between digits ("71.6", " 107 "), read
// exactly as from_chars reads it: up to 15 digits are a whole number below 2^53 and a power of ten
// up to 1e15 is exact, so their quotient is the double nearest the text. Anything else is nothing,
// and is read the long way.
std::optional<double> plainDecimal(std::string_view text)
{
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point && count > 0) {
            point = true;
        } else if (!isBlank(c)) {
            return std::nullopt;
        }
    }
    if (count == 0 || (point && decimals == 0))
        return std::nullopt;
    return static_cast<double>(digits) / kPowersOfTen[decimals];
}

// "R min 39.5 mm, R max 71.6 mm", or R max alone where R min is not known.
std::string radiiText(const Rotor& rotor)
{
    std::string text = "R max " + ReasonFigure(rotor.rMaxMm) + " mm";
    if (rotor.rMinMm)
        text = "R min " + ReasonFigure(*rotor.rMinMm) + " mm, " + text;
    return text;
}

} // namespace

std::optional<double> CatalogueFigure(std::string_view text)
{
    if (const auto plain = plainDecimal(text))
        return plain;
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!isBlank(c))
            compact += c;
    }
    // StrictValue takes "," only between digits of the integer part, as in "2,233", and refuses
    // the placeholder "-" and words whole.
    const auto value = StrictValue(compact);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

double RcfAt(double radiusMm, double speedRpm)
{
    const double thousands = speedRpm / kRpmUnit;
    return (radiusMm * kRcfPerMmAt1000Rpm) * (thousands * thousands);
}

double SpeedFor(double rcfG, double radiusMm)
{
    return std::sqrt(rcfG / (radiusMm * kRcfPerMmAt1000Rpm)) * kRpmUnit;
}

namespace {
constexpr double kPlainRoundingBelow = 1e9;
constexpr double kPlainRoundingFromHalf = 1e-5;
} // namespace

double WholeNumber(double value)
{
    if (!std::isfinite(value))
        return value;
    // Below a billion, 15 significant digits keep six decimals, so writing them moves a value by
    // at most 0.0000005: one further than that from a half rounds alike either way, and its digits
    // need not be written (a comparison rounds a speed for each of thousands of rotors).
    if (std::fabs(value) < kPlainRoundingBelow) {
        const double fromHalf = std::fabs(value - std::floor(value) - 0.5);
        if (fromHalf > kPlainRoundingFromHalf)
            return std::round(value) + 0.0;
    }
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

Result<double> RadiusMm(const Rotor& rotor, const RadiusChoice& choice)
{
    // A lab's rotor entered with a figure no rotor has (980 mm, 1500000 rpm) plans nothing.
    if (auto refused = ImplausibleRotor(rotor))
        return *refused;
    double radiusMm = 0;
    std::string_view radiusName; // for a refusal only
    switch (choice.kind) {
    case RadiusKind::Max:
        radiusMm = rotor.rMaxMm;
        radiusName = "R max ";
        break;
    case RadiusKind::Av: {
        const auto rAv = AverageRadiusOf(rotor);
        if (!rAv)
            return rAv.refusal();
        radiusMm = rAv->mm;
        radiusName = "R av ";
        break;
    }
    case RadiusKind::Min:
        if (!rotor.rMinMm)
            return NotKnownRefusal(rotor.name + " has no R min");
        radiusMm = *rotor.rMinMm;
        radiusName = "R min ";
        break;
    case RadiusKind::Mm:
        radiusMm = choice.mm;
        if (auto refused = BeyondBound(kRadiusBound, radiusMm))
            return *refused;
        // No tube reaches beyond R max, nor nearer the axis than R min: a figure there was meant
        // for another rotor, and its RCF would be one no sample feels.
        if (radiusMm > 0 && (radiusMm > rotor.rMaxMm || (rotor.rMinMm && radiusMm < *rotor.rMinMm)))
            return Refusal{RefusalKind::OutsideRotor,
                           ReasonFigure(radiusMm) + " mm is outside " + rotor.name + ": " + radiiText(rotor),
                           std::nullopt};
        break;
    }
    // A negative height would put the sample beyond the radius asked for, outside the tube.
    if (choice.adapterMm < 0)
        return NoRadiusRefusal("an adapter's height cannot be negative (" + ReasonFigure(choice.adapterMm) +
                               " mm)");
    const double leftMm = radiusMm - choice.adapterMm;
    if (!(leftMm > 0)) {
        if (choice.adapterMm == 0)
            return NoRadiusRefusal("a radius must be above 0 mm (" + std::string(radiusName) +
                                   ReasonFigure(radiusMm) + " mm)");
        return NoRadiusRefusal("no radius left: " + std::string(radiusName) + ReasonFigure(radiusMm) +
                               " mm less a " + ReasonFigure(choice.adapterMm) + " mm adapter");
    }
    return leftMm;
}

} // namespace rotaglen::planner
