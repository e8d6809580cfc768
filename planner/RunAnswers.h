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
#include <string>
#include <string_view>
#include <vector>

#include "planner/Answer.h"
#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/SaltGradient.h"
#include "planner/TubePath.h"

namespace rotaglen::planner {

// Besides an answer's table, the lines a run sheet gives and the planner window shows beside its
// figures: a k factor's source in full, where an RCF is read, a time as a timer is set, the run in
// one sentence. Asked for, each is a note of its own key after the answer's other notes (listed at
// each answer below); without them an answer is as rotaglen-cli prints it.
struct RunLines {
    // convert: the adapter taken off the radius, and the rotor its height was typed for where it
    // stayed across a change of rotor.
    double adapterMm = 0;
    std::string adapterKeptFrom;
    // pellet: the particle's diameter, where it gave the S, named in the run's sentence.
    std::optional<double> particleDiameterNm;
    // pellet: with the particle's density and its medium, the run's cut-off and what it pellets of
    // each of the sizes given, in their order.
    std::optional<double> particleDensityGPerMl;
    std::optional<Medium> medium;
    std::vector<double> sizesNm;
};

// Where a k factor comes from, with the figures it was worked out from, and the rotor's own figure
// where it was set aside:
// "496 at 20500 rpm, from the catalogue's 124 at 41000 rpm",
// "5740 at 7000 rpm, derived from R max 107 mm and R min 35.2 mm" or
// "337 at 28000 rpm, derived from R max 114.7 mm and R min 40.4 mm; the catalogue's 33 at 28000 rpm
// set aside, which its radii contradict".
std::string KFactorLine(const Rotor& rotor, const KFactor& k);

// An RCF and where it is read: "10000 x g at R av (69.9 mm)"; "not known" without one.
std::string RcfAtText(std::optional<double> rcfG, RadiusKind radius, std::optional<double> radiusMm);

// A pelleting time as a timer is set: "41.3 min", or "1:14 h" above an hour; for a rotor whose k
// nothing settles, the stated k's time beside it ("1:35 h; 150.0 min with the catalogue's k 25.0,
// which its radii contradict"); for a fixed-angle `rotor`, "41.3 min, an upper bound".
std::string PelletingTimeText(const Pelleting& pelleting, const Rotor* rotor = nullptr);

// A conversion's one row: the radius used (at R av, the midpoint where it stands in for the
// rotor's figure, and the figure set aside), the speed and the RCF there. No notes. Refused,
// about the speed typed, for a figure too large to compute. With `lines`: "rcf_at_r_max",
// "radius_note" (the adapter and a derived R av, where either is), "rcf_at",
// "average_radius_used" (where R av is derived), "adapter_height", "k_factor" (or why there is
// none) and "run".
Result<Answer> ConvertAnswer(const Rotor& rotor, const Conversion& conversion,
                             const std::optional<RunLines>& lines = std::nullopt);

// A row each for the run given ("from") and the run planned ("to"), in the column "leg"; the
// columns of the other k factor and its minutes are for people only where a rotor of the run has
// an unsettled k. Notes: "caveat" (what a k factor assumes) and at R av "average_radius" (the
// rotors whose R av is the midpoint). Refused, about the minutes, for a figure too large. With
// `lines`: "to_minutes" (with the other figure's time beside it), "from_rcf", "to_rcf", "from_k",
// "to_k", "run_time" (as a timer is set, and in minutes) and "run".
Result<Answer> TimeAnswer(const RunTime& run, RadiusKind radius,
                          const std::optional<RunLines>& lines = std::nullopt);

// One row; with a fixed-angle rotor's tube, the path across it and the time to cross it too.
// Notes: "caveat", "average_radius" at R av, "upper_bound" for a fixed-angle rotor and, with a
// tube, "across" (what the time across means). A tube that does not fit the rotor is refused at
// the figure of the tube it is about; a figure too large, about the particle. With `lines`:
// "pelleting_time", "rcf_at", "k_factor", "run", with a tube "tube" and "across_tube"; with the
// particle's diameter "diameter" and "particle_svedberg"; with its density and medium
// "particle_density", "medium", "cut_off" (or why it is not known), with a tube
// "cut_off_across", then "cut_off_shown" (the two in one line) and a "size" for each size given.
Result<Answer> PelletAnswer(const Rotor& rotor, const Pelleting& pelleting, RadiusKind radius,
                            const std::optional<TiltedTube>& tube = std::nullopt,
                            const std::optional<RunLines>& lines = std::nullopt);

// What a particle's figures assume, said under them.
inline constexpr std::string_view kParticleAssumptions =
    "Particles start evenly between R min and R max, in a tube filled to R min, and move straight out: no wall "
    "effect in fixed-angle tubes, no diffusion (the k factor's own assumptions).";

// A particle in a rotor, one row: its medium, its S, the speed and the time to pellet it and, for a
// run of a given time, the fraction pelleted and the cut-off; with a fixed-angle rotor's tube, the
// path across it, the time to cross it and, for a run of a given time, the cut-off across it.
// Notes: "assumptions" (what the figures assume of the particles), "upper_bound" for a fixed-angle
// rotor and, with a tube, "across" (what the figures across mean). A tube the figures across cannot
// be worked out for is refused at the figure of the tube TubeRefusedAt names; a figure too large,
// about the particle.
Result<Answer> ParticleAnswer(const Rotor& rotor, const Particle& particle, const Medium& medium,
                              const ParticleRun& run, const std::optional<TiltedTube>& tube = std::nullopt);

// The highest speed for a sample of `density` in a rotor rated for `ratedDensity`: by density
// alone (note "density_only": what the speed leaves out), or with a salt that precipitates, the
// lower of the two limits (notes "limit", which holds and why, and "assumptions", whose the
// salt's figures are). Refused as Derate and DerateForSalt refuse, each refusal about its input.
// With `lines`: "covers" (what the speed allows for, in one paragraph) and "run".
Result<Answer> DerateAnswer(const Rotor& rotor, double density, double ratedDensity,
                            const std::optional<SaltRun>& salt = std::nullopt,
                            const std::optional<RunLines>& lines = std::nullopt);

} // namespace rotaglen::planner
