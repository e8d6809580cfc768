#pragma once

// Every rotor of a set held to one job: which can run it, at what speed and for how long.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "planner/Conversions.h"
#include "planner/FigureChecks.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/Radius.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/RotorKind.h"
#include "planner/RotorSet.h"

namespace rotaglen::planner {

struct CompareQuery {
    std::optional<double> rcfG = std::nullopt;       // run at the speed giving this RCF at `radius`
    RadiusKind radius = RadiusKind::Max;             // Max, Av or Min; a reference's RCF too
    std::optional<std::string> maker = std::nullopt; // display name or "beckman" / "sorvall", ignoring case
    std::optional<double> minCapacityMl = std::nullopt;
    std::optional<double> density = std::nullopt; // lowers the maximum speed (rated 1.2 g/ml)
    struct Reference {
        const Rotor* rotor = nullptr;
        double minutes = 0;
        Speed speed;
    };
    std::optional<Reference> reference = std::nullopt;
    // Each rotor's pelleting time for a particle of S Svedberg units, sorted by it.
    std::optional<double> svedberg = std::nullopt;
    // The particle `svedberg` was worked out from, where the user described one: the job says it.
    struct ParticleGiven {
        Particle particle;
        Medium medium;
    };
    std::optional<ParticleGiven> particle = std::nullopt;
    // Only rotors of these kinds. Empty: every kind, except that a pelleting job (a reference run
    // or `svedberg`) leaves out vertical and near-vertical rotors.
    std::vector<RotorKind> kinds = {};
    // Only the rotors that finish within this many minutes: for a job with minutes (a reference
    // run or `svedberg`) only, since no other job gives a time to hold them to.
    std::optional<double> withinMinutes = std::nullopt;
    // Only the first `top` rows in the comparison's order, at least 1.
    std::optional<std::size_t> top = std::nullopt;
};

struct CompareRow {
    const Rotor* rotor = nullptr;
    double speedRpm = 0;
    double rcfAtRMaxG = 0;
    std::optional<KFactor> k;      // not known for some rotors a plain RCF job still keeps
    std::optional<double> minutes; // to match the reference run, or to pellet `svedberg`
    std::optional<double>
        otherMinutes; // with the other figure of an unsettled k (this rotor's or the reference's)
    std::optional<CapacityFigure> capacity;
    // For a job at an RCF: the radius it is read at, and at R av, whether that is the midpoint of
    // R min and R max in place of the rotor's own figure (kept in statedRadiusMm).
    std::optional<double> radiusMm = std::nullopt;
    bool radiusFromRadii = false;
    std::optional<double> statedRadiusMm = std::nullopt;
};

struct LeftOut {
    const Rotor* rotor = nullptr;
    std::string reason; // the figure that is not known, or the limit that refused it
    // The reason in words that fit every rotor left out for it ("RCF too high for this rotor",
    // "near-vertical, not for pelleting"), so that the rotors left out alike are told once.
    std::string group;
};

struct Comparison {
    // By minutes, else by k factor, rotors without a k last; ties in catalogue order.
    std::vector<CompareRow> rows;
    std::vector<LeftOut> leftOut; // rotors that cannot run the job: a figure not known, a limit
    // Rows that could run the job but were not kept: slower than `withinMinutes`, and after those,
    // past the `top` first.
    std::size_t slowerThanWithin = 0;
    std::size_t pastTop = 0;
};
// Refused when the reference run itself cannot be computed, when the maker is none of the three,
// and for inputs no figure comes from (an RCF not above 0, a negative capacity, a density not above
// 0, RadiusKind::Mm, a time to finish within that is negative or asked of a job without minutes, a
// top of 0 rows). A time to finish within is refused about itself, RefusalInput::Within.
Result<Comparison> Compare(const RotorSet& rotors, const CompareQuery& query);

} // namespace rotaglen::planner
