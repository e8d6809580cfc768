// The planner's basic figures: catalogue texts read as numbers, the force relation, the rounding
// of results and the radius a choice gives.

#include "planner/Planner.h"

#include <cmath>

#include "calculator/NumberRules.h"
#include "planner/Refusals.h"
#include "planner/Rounding.h"

namespace rotaglen::planner {

namespace {

// The calculator's constants: RCF = (r x 1.117) x (n / 1000)^2, grouped as it groups them, so that
// a result agrees with the window to the last bit and thus to the rounding of a half.
constexpr double kRcfPerMmAt1000Rpm = 1.117;
constexpr double kRpmUnit = 1000.0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::optional<double> CatalogueFigure(std::string_view text)
{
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

double WholeNumber(double value)
{
    if (!std::isfinite(value))
        return value;
    // Written with 15 significant digits and read back, as the calculator does with every raw
    // result before it rounds it: 241830.49999999997 becomes 241830.5 and so 241831.
    const double fifteenDigits = LenientValue(GeneralNumberText(value));
    if (!std::isfinite(fifteenDigits)) // 1.7976931348623157E+308 rounds past the largest double
        return fifteenDigits;
    return LenientValue(WholeNumberText(fifteenDigits));
}

double TypedWhole(double value)
{
    if (!std::isfinite(value))
        return value;
    return LenientValue(WholeNumberText(value));
}

double WholeDown(double value)
{
    if (!std::isfinite(value))
        return value;
    return std::floor(LenientValue(GeneralNumberText(value))) + 0.0; // + 0.0: never "-0"
}

Result<double> RadiusMm(const Rotor& rotor, const RadiusChoice& choice)
{
    double radiusMm = 0;
    std::string radiusName;
    switch (choice.kind) {
    case RadiusKind::Max:
        radiusMm = rotor.rMaxMm;
        radiusName = "R max ";
        break;
    case RadiusKind::Av:
        if (!rotor.rAvMm)
            return NotKnownRefusal(rotor.name + " has no R av");
        radiusMm = *rotor.rAvMm;
        radiusName = "R av ";
        break;
    case RadiusKind::Min:
        if (!rotor.rMinMm)
            return NotKnownRefusal(rotor.name + " has no R min");
        radiusMm = *rotor.rMinMm;
        radiusName = "R min ";
        break;
    case RadiusKind::Mm:
        radiusMm = choice.mm;
        break;
    }
    // A negative height would put the sample beyond the radius asked for, outside the tube.
    if (choice.adapterMm < 0)
        return NoRadiusRefusal("an adapter's height cannot be negative (" + ReasonFigure(choice.adapterMm) +
                               " mm)");
    const double leftMm = radiusMm - choice.adapterMm;
    if (!(leftMm > 0)) {
        if (choice.adapterMm == 0)
            return NoRadiusRefusal("a radius must be above 0 mm (" + radiusName + ReasonFigure(radiusMm) +
                                   " mm)");
        return NoRadiusRefusal("no radius left: " + radiusName + ReasonFigure(radiusMm) + " mm less a " +
                               ReasonFigure(choice.adapterMm) + " mm adapter");
    }
    return leftMm;
}

} // namespace rotaglen::planner
