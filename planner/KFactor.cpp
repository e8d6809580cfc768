// The k factor, the pelleting time it gives and the run time that pellets alike in another rotor.

#include <cmath>

#include "planner/HeldSpeedKFactor.h"
#include "planner/Planner.h"
#include "planner/Refusals.h"

namespace rotaglen::planner {

namespace {

// k = 2.53e11 x ln(R max / R min) / n^2, the clearing factor of a tube filled to R min, for the
// radii in any one unit and n in rpm.
constexpr double kClearingConstant = 2.53e11;

std::string notKnownBecause(const Rotor& rotor, const std::string& why)
{
    return rotor.name + ": k factor not known (" + why + ")";
}

} // namespace

Result<KFactor> KFactorAtMax(const Rotor& rotor)
{
    // The makers' published figure wins: it is measured for the rotor's real tube geometry.
    if (rotor.kFactor) {
        if (!(*rotor.kFactor > 0))
            return NotKnownRefusal(notKnownBecause(
                rotor, "the k factor given, " + ReasonFigure(*rotor.kFactor) + ", is not above 0"));
        return KFactor{*rotor.kFactor, KSource::Catalogue, rotor.maxSpeedRpm};
    }
    const std::string source = rotor.maker == kOwnRotorsMaker ? "given" : "in the catalogue";
    if (!rotor.rMinMm)
        return NotKnownRefusal(notKnownBecause(rotor, "neither k factor nor R min " + source));
    // A lab's own figures may put R min at or beyond R max; the logarithm would then give a k of
    // 0 or below, that is, a pellet in no time.
    if (!(*rotor.rMinMm > 0 && *rotor.rMinMm < rotor.rMaxMm))
        return NotKnownRefusal(notKnownBecause(rotor, "R min " + ReasonFigure(*rotor.rMinMm) +
                                                          " mm is not between 0 and R max " +
                                                          ReasonFigure(rotor.rMaxMm) + " mm"));
    if (!(rotor.maxSpeedRpm > 0))
        return NotKnownRefusal(notKnownBecause(rotor, "no maximum speed"));
    const double k =
        kClearingConstant * std::log(rotor.rMaxMm / *rotor.rMinMm) / (rotor.maxSpeedRpm * rotor.maxSpeedRpm);
    return KFactor{k, KSource::Radii, rotor.maxSpeedRpm};
}

Result<KFactor> KFactorAtHeldSpeed(const Rotor& rotor, double speedRpm)
{
    if (!(speedRpm > 0))
        return NotComputableRefusal("no k factor at 0 rpm: nothing pellets");
    const auto atMax = KFactorAtMax(rotor);
    if (!atMax)
        return atMax.refusal();
    // k goes with 1 / n^2: half the speed, four times the time.
    const double ratio = rotor.maxSpeedRpm / speedRpm;
    const double k = atMax->value * ratio * ratio;
    if (!std::isfinite(k))
        return NotComputableRefusal("no k factor at " + ReasonFigure(speedRpm) + " rpm: nothing pellets");
    return KFactor{k, atMax->source, speedRpm};
}

Result<KFactor> KFactorAt(const Rotor& rotor, double speedRpm)
{
    if (const auto held = ConvertSpeed(rotor, speedRpm); !held)
        return held.refusal();
    return KFactorAtHeldSpeed(rotor, speedRpm);
}

Result<RunTime> TimeAcross(const Rotor& from, double minutes, const Speed& fromSpeed, const Rotor& to,
                           std::optional<Speed> toSpeed)
{
    if (!(minutes >= 0))
        return NotComputableRefusal("a run time cannot be negative (" + ReasonFigure(minutes) + " min)");
    const auto fromRpm = SpeedRpm(from, fromSpeed);
    if (!fromRpm)
        return NamingRotor(fromRpm.refusal(), from);
    const auto fromK = KFactorAtHeldSpeed(from, *fromRpm);
    if (!fromK)
        return NamingRotor(fromK.refusal(), from);

    double toRpm = TopSpeedRpm(to);
    if (toSpeed) {
        const auto asked = SpeedRpm(to, *toSpeed);
        if (!asked)
            return NamingRotor(asked.refusal(), to);
        toRpm = *asked;
    }
    const auto toK = KFactorAtHeldSpeed(to, toRpm);
    if (!toK)
        return NamingRotor(toK.refusal(), to);
    // The same particles pellet in times proportional to the k factors.
    const double toMinutes = minutes * toK->value / fromK->value;
    return RunTime{{&from, *fromRpm, *fromK, minutes}, {&to, toRpm, *toK, toMinutes}};
}

Result<Pelleting> PelletingTime(const Rotor& rotor, double svedberg, std::optional<Speed> speed)
{
    if (!(svedberg > 0))
        return NotComputableRefusal("a sedimentation coefficient must be above 0 S (" +
                                    ReasonFigure(svedberg) + " S)");
    double speedRpm = TopSpeedRpm(rotor);
    if (speed) {
        const auto asked = SpeedRpm(rotor, *speed);
        if (!asked)
            return asked.refusal();
        speedRpm = *asked;
    }
    const auto k = KFactorAtHeldSpeed(rotor, speedRpm);
    if (!k)
        return k.refusal();
    return Pelleting{speedRpm, *k, svedberg, k->value / svedberg};
}

} // namespace rotaglen::planner
