#include "planner/HeldRotor.h"

#include <algorithm>

#include "planner/Conversions.h"
#include "planner/PlannerText.h"
#include "planner/Rounding.h"

namespace rotaglen::planner {

Rotor HeldTo(const Rotor& rotor, double maxSpeedRpm)
{
    if (!(maxSpeedRpm > 0) || !(maxSpeedRpm < rotor.maxSpeedRpm))
        return rotor;
    Rotor held = rotor;
    held.maxSpeedRpm = maxSpeedRpm;
    held.maxRcfG = std::min(rotor.maxRcfG, WholeNumber(RcfAt(rotor.rMaxMm, maxSpeedRpm)));
    held.texts.maxSpeed = WholeText(held.maxSpeedRpm);
    held.texts.maxRcf = WholeText(held.maxRcfG);
    if (rotor.kFactor) {
        // k goes with 1 / n^2: the k stated at the rotor's own maximum, at the lower one.
        const double ratio = rotor.maxSpeedRpm / maxSpeedRpm;
        held.kFactor = *rotor.kFactor * ratio * ratio;
        held.texts.kFactor = KFactorText(*held.kFactor);
    }
    return held;
}

} // namespace rotaglen::planner
