#include "planner/ParticleFigures.h"

#include "planner/ChartLines.h"
#include "planner/PlannerText.h"

#include <algorithm>
#include <cmath>

namespace rotaglen::planner {

namespace {

// Enough points that the curve's bend reads smooth at any window size.
constexpr int kCurvePoints = 64;

// A run this many times the pelleting time is not drawn to scale.
constexpr double kRunOnScaleTimes = 3;

// The decimals a tick of `step` needs: none for 1, 2 or 5 minutes, one for 0.5, two for 0.05.
int DecimalsFor(double step) { return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9))); }

} // namespace

double FractionAt(const ParticleRun& run, double minutes)
{
    if (minutes >= run.pelletingMinutes)
        return 1;
    return std::clamp(FractionPelleted(run.svedberg, run.speedRpm, run.rMinMm, run.rMaxMm, minutes), 0.0,
                      1.0);
}

ParticleCurve CurveOf(const ParticleRun& run)
{
    ParticleCurve curve;
    curve.pelletingMinutes = run.pelletingMinutes;
    // A time of 0 or beyond a double has no axis to draw on: no points, and the chart stays empty.
    if (!(run.pelletingMinutes > 0) || !std::isfinite(run.pelletingMinutes) ||
        (run.minutes && !std::isfinite(*run.minutes)))
        return curve;
    curve.runMinutes = run.minutes;
    if (run.minutes)
        curve.runFraction = FractionAt(run, *run.minutes);
    curve.runOnScale = run.minutes && *run.minutes <= kRunOnScaleTimes * run.pelletingMinutes;
    // A little past the pelleting time, so that the flat line after it shows.
    const double reach = std::max(run.pelletingMinutes * 1.15, curve.runOnScale ? *run.minutes * 1.05 : 0.0);
    const double step = RoundStep(reach, 6);
    curve.minutesTop = std::ceil(reach / step) * step;
    for (int tick = 0; tick * step <= curve.minutesTop * (1 + 1e-12); ++tick) {
        curve.minuteTicks.push_back(tick * step);
        curve.minuteTickTexts.push_back(DecimalsText(tick * step, DecimalsFor(step)));
    }

    for (int i = 0; i <= kCurvePoints; ++i) {
        const double t = run.pelletingMinutes * i / kCurvePoints;
        curve.points.emplace_back(t, i == kCurvePoints ? 1.0 : FractionAt(run, t));
    }
    curve.points.emplace_back(curve.minutesTop, 1.0);

    curve.summary = "Fraction pelleted against time: 0 at the start, all of it by " +
                    MinutesText(run.pelletingMinutes) + " min";
    if (run.minutes)
        curve.summary += "; after the run's " + MinutesText(*run.minutes) + " min, " +
                         DecimalsText(*curve.runFraction, 3) +
                         (curve.runOnScale ? "" : " (the run lies beyond the chart's time axis)");
    curve.summary += ".";
    return curve;
}

Result<SizesPelleted> SizesPelletedIn(const Rotor& rotor, double speedRpm, double particleDensityGPerMl,
                                      const Medium& medium, double minutes,
                                      const std::vector<double>& diametersNm)
{
    const Result<double> cutOff = CutOffDiameterNm(rotor, speedRpm, particleDensityGPerMl, medium, minutes);
    if (!cutOff)
        return cutOff.error();
    SizesPelleted result;
    result.cutOffDiameterNm = *cutOff;
    for (const double diameter : diametersNm) {
        const Result<double> s = SvedbergOf({diameter, particleDensityGPerMl}, medium);
        if (!s)
            return s.error();
        SizeShare share;
        share.diameterNm = diameter;
        share.svedberg = *s;
        // The cut-off decides "whole", not the fraction rounded near 1, so that the two never
        // disagree about a size just above it.
        share.whole = diameter >= *cutOff;
        share.fraction =
            share.whole ? 1.0 : FractionPelleted(*s, speedRpm, *rotor.rMinMm, rotor.rMaxMm, minutes);
        result.sizes.push_back(share);
    }
    return result;
}

} // namespace rotaglen::planner
