#include "plannerwindow/PlannerLines.h"

#include "planner/PlannerText.h"

namespace rotaglen::plannerwindow {

using namespace planner;

std::string LimitsLine(const Rotor& rotor)
{
    return "Limits: " + WholeText(rotor.maxSpeedRpm) + " rpm, " + WholeText(rotor.maxRcfG) + " x g at R max";
}

std::string KFactorLine(const Rotor& rotor, const KFactor& k)
{
    // The lab's own figures are theirs, not the catalogue's.
    const std::string owner = rotor.maker == kOwnRotorsMaker ? "the rotor's own " : "the catalogue's ";
    std::string line = KFactorText(k.value) + " at " + WholeText(k.atSpeedRpm) + " rpm, ";
    if (k.source == KSource::Catalogue) {
        line += "from " + owner + (rotor.kFactor ? KFactorText(*rotor.kFactor) : std::string("k"));
        line += " at " + WholeText(rotor.maxSpeedRpm) + " rpm";
    } else {
        line += "derived from R max " + MmText(rotor.rMaxMm) + " mm";
        if (rotor.rMinMm)
            line += " and R min " + MmText(*rotor.rMinMm) + " mm";
    }
    if (k.contradicted())
        line += "; " + owner + KFactorText(*k.statedValue) + " set aside, which its radii contradict";
    return line;
}

std::string PelletingTimeText(const Pelleting& pelleting) { return DurationText(pelleting.hours * 60); }

std::string TopSpeedHint(const Rotor& rotor)
{
    return "top speed, " + WholeText(TopSpeedRpm(rotor)) + " rpm";
}

} // namespace rotaglen::plannerwindow
