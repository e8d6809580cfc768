#pragma once

// The planner's answers about a run, each as one typed table with its notes: speed and RCF at a
// radius (`convert`), a run's time matched in another rotor (`time`), a particle's pelleting time
// (`pellet`), a particle by its size and density (`particle`) and the speed a dense sample allows (`derate`). rotaglen-cli prints them as a table,
// CSV or JSON, the page's module passes them on and the planner window binds their cells, so the
// three give the same figures in the same words.
//
// Every cell is a figure the planner worked out; one past the range of a double has no digits to
// show, and the whole answer is refused rather than a cell written as "inf". Notes are in the
// order people read them under the table; an empty note is never given.

#include <optional>
#include <string_view>

#include "planner/Answer.h"
#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/SaltGradient.h"
#include "planner/TubePath.h"

namespace rotaglen::planner {

// A conversion's one row: the radius used (at R av, the midpoint where it stands in for the
// rotor's figure, and the figure set aside), the speed and the RCF there. No notes. Refused,
// about the speed typed, for a figure too large to compute.
Result<Answer> ConvertAnswer(const Rotor& rotor, const Conversion& conversion);

// A row each for the run given ("from") and the run planned ("to"), in the column "leg"; the
// columns of the other k factor and its minutes are for people only where a rotor of the run has
// an unsettled k. Notes: "caveat" (what a k factor assumes) and at R av "average_radius" (the
// rotors whose R av is the midpoint). Refused, about the minutes, for a figure too large.
Result<Answer> TimeAnswer(const RunTime& run, RadiusKind radius);

// One row; with a fixed-angle rotor's tube, the path across it and the time to cross it too.
// Notes: "caveat", "average_radius" at R av, "upper_bound" for a fixed-angle rotor and, with a
// tube, "across" (what the time across means). A tube that does not fit the rotor is refused at
// the figure of the tube it is about; a figure too large, about the particle.
Result<Answer> PelletAnswer(const Rotor& rotor, const Pelleting& pelleting, RadiusKind radius,
                            const std::optional<TiltedTube>& tube = std::nullopt);

// What a particle's figures assume, said under them.
inline constexpr std::string_view kParticleAssumptions =
    "Particles start evenly between R min and R max, in a tube filled to R min, and move straight out: no wall "
    "effect in fixed-angle tubes, no diffusion (the k factor's own assumptions).";

// A particle in a rotor, one row: its medium, its S, the speed and the time to pellet it and, for a
// run of a given time, the fraction pelleted and the cut-off; with a fixed-angle rotor's tube, the
// path across it, the time to cross it and, for a run of a given time, the cut-off across it.
// Notes: "assumptions" (what the figures assume of the particles), "upper_bound" for a fixed-angle
// rotor and, with a tube, "across" (what the figures across mean). A tube that does not fit the
// rotor is refused at the figure of the tube it is about, anything else that stops the figures
// across it at the rotor; a figure too large, about the particle.
Result<Answer> ParticleAnswer(const Rotor& rotor, const Particle& particle, const Medium& medium,
                              const ParticleRun& run, const std::optional<TiltedTube>& tube = std::nullopt);

// The highest speed for a sample of `density` in a rotor rated for `ratedDensity`: by density
// alone (note "density_only": what the speed leaves out), or with a salt that precipitates, the
// lower of the two limits (notes "limit", which holds and why, and "assumptions", whose the
// salt's figures are). Refused as Derate and DerateForSalt refuse, each refusal about its input.
Result<Answer> DerateAnswer(const Rotor& rotor, double density, double ratedDensity,
                            const std::optional<SaltRun>& salt = std::nullopt);

} // namespace rotaglen::planner
