// Which rotors can run a job, at what speed, and how long each needs to pellet like a reference
// run.

#include "planner/Comparison.h"

#include <algorithm>

#include "planner/Conversions.h"
#include "planner/FigureChecks.h"
#include "planner/HeldSpeedKFactor.h"
#include "planner/KFactor.h"
#include "planner/Makers.h"
#include "planner/Plausibility.h"
#include "planner/Radius.h"
#include "planner/Refusals.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::planner {

namespace {

struct Reach {
    double speedRpm = 0;
    double rcfAtRMaxG = 0;
    std::optional<Conversion> atRcf; // the conversion, for a job at an RCF
};

// The speed the rotor runs the job at, or why it cannot run it.
Result<Reach> reach(const Rotor& rotor, const CompareQuery& query)
{
    std::optional<Derating> derating;
    if (query.density) {
        const auto derated = Derate(rotor, *query.density);
        if (!derated)
            return derated.error();
        derating = *derated;
    }
    if (!query.rcfG) {
        if (derating)
            return Reach{derating->speedRpm, derating->rcfG, std::nullopt};
        // The maximum speed itself, where its limits allow it, as TopSpeedRpm would find first.
        if (const auto atMax = ConvertSpeed(rotor, rotor.maxSpeedRpm))
            return Reach{rotor.maxSpeedRpm, atMax->rcfAtRMaxG, std::nullopt};
        const double topRpm = TopSpeedRpm(rotor);
        const auto atTop = ConvertSpeed(rotor, topRpm);
        if (!atTop)
            return atTop.error(); // no speed passes both limits, or a figure no rotor has
        return Reach{topRpm, atTop->rcfAtRMaxG, std::nullopt};
    }
    const auto conversion = ConvertRcf(rotor, *query.rcfG, {query.radius});
    if (!conversion)
        return conversion.error();
    // A dense sample lowers the speed the rotor may run; a job that needs more is not for it.
    if (derating && conversion->speedRpm > derating->speedRpm)
        return NotComputableRefusal("needs " + ReasonFigure(conversion->speedRpm) + " rpm, above the " +
                                    ReasonFigure(derating->speedRpm) + " rpm allowed for " +
                                    ReasonFigure(derating->density) + " g/ml");
    return Reach{conversion->speedRpm, conversion->rcfAtRMaxG, *conversion};
}

bool pelletingJob(const CompareQuery& query) { return query.reference || query.svedberg; }

// Why a rotor is left out of this job for its kind, or nothing: vertical and near-vertical rotors
// are not for pelleting unless the user asks for their kind.
std::optional<std::string> kindRefusal(const Rotor& rotor, const CompareQuery& query)
{
    if (!query.kinds.empty() || !pelletingJob(query) || !IsForGradients(rotor.kind))
        return std::nullopt;
    return rotor.name + ": a " + std::string(RotorKindName(rotor.kind)) +
           " rotor, not for pelleting: its tubes lie along the radius, so a pellet would smear down the "
           "whole tube";
}

bool kindAsked(const Rotor& rotor, const CompareQuery& query)
{
    return query.kinds.empty() || std::ranges::find(query.kinds, rotor.kind) != query.kinds.end();
}

std::optional<Refusal> queryRefusal(const CompareQuery& query)
{
    if (query.reference && query.svedberg)
        return NotComputableRefusal("a comparison matches a reference run or pellets a particle, not both");
    if (query.svedberg && !(*query.svedberg > 0))
        return NotComputableRefusal("a sedimentation coefficient must be above 0 S (" +
                                    ReasonFigure(*query.svedberg) + " S)");
    if (query.density)
        if (auto refused = BeyondBound(kDensityBound, *query.density))
            return refused;
    if (query.rcfG && !(*query.rcfG > 0))
        return NotComputableRefusal("an RCF to compare at must be above 0 x g (" + ReasonFigure(*query.rcfG) +
                                    " x g)");
    if (query.radius == RadiusKind::Mm)
        return NotComputableRefusal("rotors are compared at R max, R av or R min, not at one radius in mm");
    if (query.minCapacityMl && !(*query.minCapacityMl >= 0))
        return NotComputableRefusal("a capacity cannot be negative (" + ReasonFigure(*query.minCapacityMl) +
                                    " ml)");
    if (query.density && !(*query.density > 0))
        return NotComputableRefusal("a density must be above 0 g/ml (" + ReasonFigure(*query.density) + ")");
    if (query.maker && !IsKnownMaker(*query.maker))
        return NotKnownRefusal("no maker \"" + *query.maker +
                               "\": Beckman Instruments, Sorvall Centrifuges or " +
                               std::string(kOwnRotorsMaker));
    return std::nullopt;
}

} // namespace

Result<Comparison> Compare(const RotorSet& rotors, const CompareQuery& query)
{
    if (const auto refused = queryRefusal(query))
        return *refused;

    std::optional<KFactor> referenceK;
    if (query.reference) {
        const CompareQuery::Reference& reference = *query.reference;
        if (!reference.rotor)
            return NotKnownRefusal("no reference rotor");
        if (!(reference.minutes >= 0))
            return NotComputableRefusal("a run time cannot be negative (" + ReasonFigure(reference.minutes) +
                                        " min)");
        // The reference's RCF is read at the radius every rotor is run at, so that the reference
        // rotor's own row reads the reference run's time.
        Speed speed = reference.speed;
        if (speed.kind == Speed::Kind::Rcf)
            speed.radius = query.radius;
        const auto speedRpm = SpeedRpm(*reference.rotor, speed);
        if (!speedRpm)
            return NamingRotor(speedRpm.error(), *reference.rotor);
        const auto k = KFactorAtHeldSpeed(*reference.rotor, *speedRpm);
        if (!k)
            return NamingRotor(k.error(), *reference.rotor);
        referenceK = *k;
    }

    std::vector<const Rotor*> candidates;
    if (query.maker) {
        candidates = rotors.ofMaker(*query.maker);
    } else {
        candidates.reserve(rotors.all().size());
        for (const Rotor& rotor : rotors.all())
            candidates.push_back(&rotor);
    }

    // A job at an RCF alone asks nothing of the k factor: a rotor without one can still run it.
    const bool needsK = pelletingJob(query) || !query.rcfG;
    Comparison comparison;
    comparison.rows.reserve(candidates.size());
    for (const Rotor* rotor : candidates) {
        if (!kindAsked(*rotor, query))
            continue; // not of the kinds asked for: filtered, not left out
        if (const auto refused = kindRefusal(*rotor, query)) {
            comparison.leftOut.push_back({rotor, *refused});
            continue;
        }
        const auto capacity = CapacityOf(*rotor);
        if (query.minCapacityMl) {
            if (!capacity) {
                comparison.leftOut.push_back({rotor, rotor->name + ": capacity not known"});
                continue;
            }
            if (capacity->ml < *query.minCapacityMl)
                continue; // too small for the job: filtered, not left out
        }
        const auto reached = reach(*rotor, query);
        if (!reached) {
            comparison.leftOut.push_back({rotor, reached.error().reason});
            continue;
        }
        const auto k = KFactorAtHeldSpeed(*rotor, reached->speedRpm);
        if (!k && needsK) {
            comparison.leftOut.push_back({rotor, k.error().reason});
            continue;
        }
        CompareRow row{rotor, reached->speedRpm, reached->rcfAtRMaxG, std::nullopt, std::nullopt, capacity};
        if (k)
            row.k = *k;
        if (reached->atRcf) {
            row.radiusMm = reached->atRcf->radiusMm;
            row.radiusFromRadii = reached->atRcf->radiusFromRadii;
            row.statedRadiusMm = reached->atRcf->statedRadiusMm;
        }
        if (query.reference)
            row.minutes = query.reference->minutes * k->value / referenceK->value;
        if (query.svedberg)
            row.minutes = k->value / *query.svedberg * 60; // k / S is in hours
        comparison.rows.push_back(row);
    }
    // Stable, so that rotors of equal figures keep the order of the lists.
    std::stable_sort(comparison.rows.begin(), comparison.rows.end(),
                     [](const CompareRow& a, const CompareRow& b) {
                         if (a.minutes && b.minutes && *a.minutes != *b.minutes)
                             return *a.minutes < *b.minutes;
                         if (a.k.has_value() != b.k.has_value())
                             return a.k.has_value();
                         return a.k && a.k->value < b.k->value;
                     });
    return comparison;
}

} // namespace rotaglen::planner
