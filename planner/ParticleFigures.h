#pragma once

// What the planner window shows of a particle beside its run, worked out without Qt so that it is
// tested as data: the fraction pelleted against time, as a chart draws it, and how much of each
// size of a sample's spread a run pellets.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// The fraction pelleted from the start of the run until well past the time every particle has
// reached R max, with the run's own time marked where one is given.
struct ParticleCurve {
    // (minutes, fraction), from (0, 0); rising to 1 at pelletingMinutes and flat after it.
    std::vector<std::pair<double, double>> points;
    double pelletingMinutes = 0;
    // The time axis from 0 to minutesTop, with a tick at each of minuteTicks; the fraction axis
    // from 0 to 1.
    double minutesTop = 0;
    std::vector<double> minuteTicks;
    std::vector<std::string> minuteTickTexts; // "0", "0.05", "10": the decimals the step needs
    // The run's time and what it pellets. A run many times longer than the pelleting time would
    // squeeze the curve into the chart's first sliver: the axis then ends past the pelleting time
    // and the run is only named, not marked (runOnScale false).
    std::optional<double> runMinutes;
    std::optional<double> runFraction;
    bool runOnScale = false;
    std::string summary; // the chart in words, for screen readers
};

// The share pelleted at `minutes` into the run: 1 from the pelleting time on, where every particle
// has arrived, however the exponential rounds.
double FractionAt(const ParticleRun& run, double minutes);

ParticleCurve CurveOf(const ParticleRun& run);

// One size of a sample's spread in a run of a given time: the share of it pelleted, and whether
// all of it is (its diameter at least the run's cut-off).
struct SizeShare {
    double diameterNm = 0;
    double svedberg = 0;
    double fraction = 0;
    bool whole = false;
};
struct SizesPelleted {
    double cutOffDiameterNm = 0;
    std::vector<SizeShare> sizes; // in the order given
};

// The run at `speedRpm` for `minutes`, for particles of one density in `medium` with the diameters
// given. Refused as CutOffDiameterNm refuses (no R min, a particle no denser than its medium).
Result<SizesPelleted> SizesPelletedIn(const Rotor& rotor, double speedRpm, double particleDensityGPerMl,
                                      const Medium& medium, double minutes,
                                      const std::vector<double>& diametersNm);

} // namespace rotaglen::planner
