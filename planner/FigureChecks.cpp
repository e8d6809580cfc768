// A catalogue rotor's figures checked against each other. The catalogue's rows are the makers'
// published texts and stay as they are; where one of them is contradicted by the rotor's other
// figures it is a typo in the source, and the planner uses the figure the others give, naming
// both. A lab's own rotor is taken as entered, with only the figures it lacks derived.

#include "planner/FigureChecks.h"

#include <cmath>
#include <string>

#include "basics/AsciiText.h"
#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Refusals.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/Rounding.h"

namespace rotaglen::planner {

namespace {

// How far a figure may stray from what the rotor's other figures give before it is taken for a
// typo: published figures are rounded and measured on real tubes, so a few per cent is expected
// (A-100/30's k of 19 is 9 % from its radii's 20.9), while every typo found is off by more (Type
// 50.2Ti's R av by 12 %, F-28/50's k tenfold).
constexpr double kAgreement = 0.10;

bool disagrees(double stated, double implied)
{
    return std::fabs(stated - implied) > kAgreement * std::fabs(stated);
}

} // namespace

Result<AverageRadius> AverageRadiusOf(const Rotor& rotor)
{
    const bool radiiKnown = rotor.rMinMm && *rotor.rMinMm > 0 && *rotor.rMinMm <= rotor.rMaxMm;
    if (!rotor.rAvMm) {
        // The catalogue's one rotor without R av (Type 42.2Ti) is shown without one, as its
        // makers give none; a lab's rotor entered without it gets the midpoint, marked derived.
        if (rotor.maker == kMyRotorsMaker && radiiKnown)
            return AverageRadius{(*rotor.rMinMm + rotor.rMaxMm) / 2, true, std::nullopt};
        return NotKnownRefusal(rotor.name + " has no R av");
    }
    if (!radiiKnown)
        return AverageRadius{*rotor.rAvMm, false, std::nullopt};
    const double midpointMm = (*rotor.rMinMm + rotor.rMaxMm) / 2;
    const double statedMm = *rotor.rAvMm;
    // A lab's own figures are its manual's, entered on purpose (and checked as they are entered).
    if (rotor.maker == kMyRotorsMaker)
        return AverageRadius{statedMm, false, std::nullopt};
    if (statedMm < *rotor.rMinMm || statedMm > rotor.rMaxMm || disagrees(midpointMm, statedMm))
        return AverageRadius{midpointMm, true, statedMm};
    return AverageRadius{statedMm, false, std::nullopt};
}

std::optional<double> TubesCapacityMl(std::string_view tubesVol)
{
    const std::string_view text = basics::Trimmed(tubesVol);
    const auto times = text.find(" x ");
    if (times == std::string_view::npos)
        return std::nullopt;
    const std::string_view count = basics::Trimmed(text.substr(0, times));
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto tubes = CatalogueFigure(count);
    const auto volumeMl = CatalogueFigure(text.substr(times + 3));
    if (!tubes || !volumeMl || !(*volumeMl > 0))
        return std::nullopt;
    return *tubes * *volumeMl;
}

std::optional<CapacityFigure> CapacityOf(const Rotor& rotor)
{
    const auto tubesMl = TubesCapacityMl(rotor.texts.tubesVol);
    if (!rotor.capacityMl) {
        if (tubesMl)
            return CapacityFigure{*tubesMl, true, std::nullopt};
        return std::nullopt;
    }
    if (tubesMl && rotor.maker != kMyRotorsMaker && disagrees(*rotor.capacityMl, *tubesMl))
        return CapacityFigure{*tubesMl, true, *rotor.capacityMl};
    return CapacityFigure{*rotor.capacityMl, false, std::nullopt};
}

std::vector<FigureDisagreement> FigureDisagreements(const Rotor& rotor)
{
    std::vector<FigureDisagreement> found;
    if (const auto k = KFactorAtMax(rotor); k && k->contradicted())
        found.push_back({CheckedFigure::KFactor, *k->statedValue, k->value, k->value});
    if (const auto rAv = AverageRadiusOf(rotor); rAv && rAv->statedMm)
        found.push_back({CheckedFigure::RAv, *rAv->statedMm, rAv->mm, rAv->mm});
    if (const auto capacity = CapacityOf(rotor); capacity && capacity->statedMl)
        found.push_back({CheckedFigure::Capacity, *capacity->statedMl, capacity->ml, capacity->ml});
    const double rcfAtMaxSpeedG = WholeNumber(RcfAt(rotor.rMaxMm, rotor.maxSpeedRpm));
    if (rcfAtMaxSpeedG != rotor.maxRcfG)
        found.push_back({CheckedFigure::MaxRcf, rotor.maxRcfG, TopSpeedRpm(rotor), rcfAtMaxSpeedG});
    return found;
}

std::string_view CheckedFigureName(CheckedFigure figure)
{
    switch (figure) {
    case CheckedFigure::KFactor:
        return "k factor";
    case CheckedFigure::RAv:
        return "R av";
    case CheckedFigure::Capacity:
        return "capacity";
    case CheckedFigure::MaxRcf:
        break;
    }
    return "max RCF";
}

} // namespace rotaglen::planner
