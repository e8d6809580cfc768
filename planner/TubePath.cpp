#include "planner/TubePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "planner/PlannerText.h"
#include "planner/Refusals.h"

namespace rotaglen::planner {

namespace {

// ln(to / from) of the k factor's own path, R min to R max; the rotor's radii checked as the
// particle figures check them.
std::optional<double> RadialLog(const Rotor& rotor)
{
    if (!rotor.rMinMm || !(*rotor.rMinMm > 0 && *rotor.rMinMm < rotor.rMaxMm))
        return std::nullopt;
    return std::log(rotor.rMaxMm / *rotor.rMinMm);
}

// Why a k-based time is an upper bound in a tilted tube, the same words wherever it is said.
constexpr const char* kWhyUpperBound =
    "The k factor takes the radial path from R min to R max; in a tilted tube particles cross the tube "
    "(D / cos(angle)), meet its outer wall and slide down it to the pellet, so they pellet sooner "
    "(Livshits et al., Sci. Rep. 5 (2015) 17319).";

// The tube's path, or the refusal naming the figure of the tube it is about, so that the box that
// holds it says so; one about the rotor itself names the rotor.
Result<TubePath> CheckedPath(const Rotor& rotor, const TiltedTube& tube)
{
    const auto refused = [](Refusal refusal, RefusalInput at) { return About(at, std::move(refusal)); };
    if (!(tube.diameterMm > 0) || !std::isfinite(tube.diameterMm))
        return refused(NotComputableRefusal("a tube's diameter must be above 0 mm (" +
                                            ReasonFigure(tube.diameterMm) + " mm)"),
                       RefusalInput::TubeDiameter);
    if (!(tube.angleDegrees > 0 && tube.angleDegrees < 90))
        return refused(NotComputableRefusal("a fixed-angle tube's angle to the axis lies between 0 and 90 "
                                            "degrees, not " +
                                            ReasonFigure(tube.angleDegrees)),
                       RefusalInput::TubeAngle);
    if (!TubeModelApplies(rotor))
        return refused(NotComputableRefusal(rotor.name + " is a " + std::string(RotorKindName(rotor.kind)) +
                                            " rotor, not a fixed-angle one: its tubes have no tilted path "
                                            "across"),
                       RefusalInput::Rotor);
    if (!RadialLog(rotor))
        return refused(NotKnownRefusal(rotor.name + ": R min not known, so no radius for the tube's middle"),
                       RefusalInput::Rotor);
    const double span = rotor.rMaxMm - *rotor.rMinMm;
    if (!(tube.diameterMm < span))
        return refused(NotComputableRefusal("a tube of " + ReasonFigure(tube.diameterMm) +
                                            " mm is no narrower than " + rotor.name +
                                            "'s radial span, R min to R max (" + MmText(span) +
                                            " mm): the figures are not this rotor's"),
                       RefusalInput::TubeDiameter);
    // The radial line crosses a cylinder tilted theta from the axis at 90 - theta to the cylinder's
    // axis, so its chord is D / sin(90 - theta) = D / cos(theta).
    const double across = tube.diameterMm / std::cos(tube.angleDegrees * std::numbers::pi / 180);
    if (!(across < span))
        return refused(NotComputableRefusal("a tube of " + ReasonFigure(tube.diameterMm) + " mm at " +
                                            ReasonFigure(tube.angleDegrees) + " degrees is crossed over " +
                                            MmText(across) + " mm of radius, no less than " + rotor.name +
                                            "'s R min to R max (" + MmText(span) +
                                            " mm): the figures are not this rotor's"),
                       RefusalInput::TubeAngle);
    const double middle = (*rotor.rMinMm + rotor.rMaxMm) / 2;
    return TubePath{across, middle - across / 2, middle + across / 2};
}

} // namespace

bool KTimeIsUpperBound(const Rotor& rotor) { return rotor.kind == RotorKind::FixedAngle; }

bool TubeModelApplies(const Rotor& rotor)
{
    return rotor.kind == RotorKind::FixedAngle || rotor.kind == RotorKind::Unknown;
}

std::string UpperBoundNote(const std::vector<const Rotor*>& rotors)
{
    std::vector<std::string> named;
    for (const Rotor* rotor : rotors) {
        if (rotor && KTimeIsUpperBound(*rotor) && std::ranges::find(named, rotor->name) == named.end())
            named.push_back(rotor->name);
    }
    if (named.empty())
        return {};
    std::string list;
    for (std::size_t i = 0; i < named.size(); ++i)
        list += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return list + (named.size() == 1 ? " is a fixed-angle rotor" : " are fixed-angle rotors") +
           ": its times and cut-offs are upper bounds. " + kWhyUpperBound;
}

std::string UpperBoundShown(std::string shown, const Rotor& rotor)
{
    return KTimeIsUpperBound(rotor) ? shown + ", an upper bound" : shown;
}

std::string UpperBoundRowsNote(const std::vector<const Rotor*>& rows)
{
    const int count = static_cast<int>(
        std::ranges::count_if(rows, [](const Rotor* rotor) { return rotor && KTimeIsUpperBound(*rotor); }));
    if (count == 0)
        return {};
    const std::string which =
        rows.size() == 1
            ? std::string("The row")
            : std::to_string(count) + " of the " + CountedText(static_cast<int>(rows.size()), "row", "rows");
    return which +
           (count == 1 ? " is a fixed-angle rotor: its minutes are an upper bound. "
                       : " are fixed-angle rotors: their minutes are upper bounds. ") +
           kWhyUpperBound;
}

std::string AcrossTubeShown(const std::string& figure, const TubePath& path)
{
    return figure + " across the tube (" + DecimalsText(path.acrossMm, 1) +
           " mm of radius, from the tube's middle)";
}

Result<TubePath> TubePathIn(const Rotor& rotor, const TiltedTube& tube) { return CheckedPath(rotor, tube); }

Result<double> AcrossShare(const Rotor& rotor, const TiltedTube& tube)
{
    const auto path = TubePathIn(rotor, tube);
    if (!path)
        return path.error();
    return std::log(path->toMm / path->fromMm) / *RadialLog(rotor);
}

Result<TubeFigures> TubeFiguresOf(const Rotor& rotor, const TiltedTube& tube, double svedberg, double speedRpm)
{
    const auto path = TubePathIn(rotor, tube);
    if (!path)
        return path.error();
    if (!(svedberg > 0))
        return NotComputableRefusal("a sedimentation coefficient must be above 0 S (" + ReasonFigure(svedberg) +
                                    " S)");
    if (!(speedRpm > 0))
        return NotComputableRefusal("at 0 rpm nothing pellets");
    return TubeFigures{*path, SedimentationMinutes(svedberg, speedRpm, path->fromMm, path->toMm), std::nullopt};
}

Result<double> TubeCutOffDiameterNm(const Rotor& rotor, const TiltedTube& tube, double speedRpm,
                                    double particleDensityGPerMl, const Medium& medium, double minutes)
{
    const auto path = TubePathIn(rotor, tube);
    if (!path)
        return path.error();
    const auto radial = CutOffDiameterNm(rotor, speedRpm, particleDensityGPerMl, medium, minutes);
    if (!radial)
        return radial.error();
    // d^2 grows with the log of the path's ends: the same run, the shorter path.
    return *radial * std::sqrt(std::log(path->toMm / path->fromMm) / *RadialLog(rotor));
}

} // namespace rotaglen::planner
