#pragma once

// Particles as users of EV and virus work describe them (a diameter and a density) rather than by
// a sedimentation coefficient: what a run pellets of them, and the smallest it pellets whole. A
// sphere in a medium, by Stokes' law, with the k factor's own assumptions: particles start evenly
// spread through a tube filled to R min, travel straight out (no wall effect in fixed-angle tubes)
// and do not diffuse.

#include <optional>

#include "planner/Conversions.h"
#include "planner/Radius.h"
#include "planner/Result.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// The liquid the particles sediment through.
struct Medium {
    double densityGPerMl = 0;
    double viscosityMPaS = 0;
    std::optional<double> waterCelsius; // where the figures are water's at this temperature
};

// Water at a temperature from 0 to 40 degrees C, between the rows of a published table; refused
// outside it, where the table gives nothing (and water below 0 is ice).
Result<Medium> WaterAt(double celsius);

// A medium the user gives; refused where a figure is not above 0 or beyond any medium.
Result<Medium> GivenMedium(double densityGPerMl, double viscosityMPaS);

struct Particle {
    double diameterNm = 0;
    double densityGPerMl = 0;
};

// s = d^2 (rho_p - rho_m) / (18 eta), in Svedberg units (1e-13 s); refused for a particle no
// denser than its medium, which never pellets.
Result<double> SvedbergOf(const Particle& particle, const Medium& medium);

// The diameter in nm of the smallest particle of this density fully pelleted from R min to R max
// in `minutes` at `speedRpm`; refused as SvedbergOf refuses, and for a rotor without R min.
Result<double> CutOffDiameterNm(const Rotor& rotor, double speedRpm, double particleDensityGPerMl,
                                const Medium& medium, double minutes);

// The share of the particles, between 0 and 1, that reach R max in `minutes`: those that start
// within R max exp(-s omega^2 t) of the axis have not arrived yet.
double FractionPelleted(double svedberg, double speedRpm, double rMinMm, double rMaxMm, double minutes);

// The time in minutes a particle of `svedberg` takes from `fromMm` to `toMm` at `speedRpm`:
// ln(to / from) / (s omega^2).
double SedimentationMinutes(double svedberg, double speedRpm, double fromMm, double toMm);

struct ParticleRun {
    double svedberg = 0;
    double speedRpm = 0;
    RadiusKind radius = RadiusKind::Max; // where rcfG is read
    std::optional<double> rcfG;
    double rMinMm = 0, rMaxMm = 0;
    double pelletingMinutes = 0; // from R min to R max
    // For a run of a given time:
    std::optional<double> minutes;
    std::optional<double> fractionPelleted;
    std::optional<double> cutOffDiameterNm;
};

// The particle in the rotor at the speed given (its top speed by default), for a run of `minutes`
// where given. Refused as the speed, SvedbergOf and a rotor without R min refuse.
Result<ParticleRun> ParticleInRotor(const Rotor& rotor, const Particle& particle, const Medium& medium,
                                    std::optional<Speed> speed = std::nullopt,
                                    std::optional<double> minutes = std::nullopt);

} // namespace rotaglen::planner
