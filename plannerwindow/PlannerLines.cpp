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
    std::string line = KFactorText(k.value) + " at " + WholeText(k.atSpeedRpm) + " rpm, from ";
    if (k.source == KSource::Catalogue) {
        line += "the catalogue's " + (rotor.kFactor ? KFactorText(*rotor.kFactor) : std::string("k"));
        line += " at " + WholeText(rotor.maxSpeedRpm) + " rpm";
    } else {
        line += "R max " + MmText(rotor.rMaxMm) + " mm";
        if (rotor.rMinMm)
            line += " and R min " + MmText(*rotor.rMinMm) + " mm";
    }
    return line;
}

std::string TopSpeedHint(const Rotor& rotor)
{
    return "top speed, " + WholeText(TopSpeedRpm(rotor)) + " rpm";
}

} // namespace rotaglen::plannerwindow
