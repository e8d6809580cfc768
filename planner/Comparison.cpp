// Which rotors can run a job, at what speed, and how long each needs to pellet like a reference
// run.

#include <algorithm>

#include "planner/HeldSpeedKFactor.h"
#include "planner/Makers.h"
#include "planner/Planner.h"
#include "planner/Refusals.h"

namespace rotaglen::planner {

namespace {

struct Reach {
    double speedRpm = 0;
    double rcfAtRMaxG = 0;
};

// The speed the rotor runs the job at, or why it cannot run it.
Result<Reach> reach(const Rotor& rotor, const CompareQuery& query)
{
    std::optional<Derating> derating;
    if (query.density) {
        const auto derated = Derate(rotor, *query.density);
        if (!derated)
            return derated.refusal();
        derating = *derated;
    }
    if (!query.rcfG) {
        if (derating)
            return Reach{derating->speedRpm, derating->rcfG};
        // The maximum speed itself, where its limits allow it, as TopSpeedRpm would find first.
        if (const auto atMax = ConvertSpeed(rotor, rotor.maxSpeedRpm))
            return Reach{rotor.maxSpeedRpm, atMax->rcfAtRMaxG};
        const double topRpm = TopSpeedRpm(rotor);
        return Reach{topRpm, ConvertSpeed(rotor, topRpm)->rcfAtRMaxG};
    }
    const auto conversion = ConvertRcf(rotor, *query.rcfG, {query.radius});
    if (!conversion)
        return conversion.refusal();
    // A dense sample lowers the speed the rotor may run; a job that needs more is not for it.
    if (derating && conversion->speedRpm > derating->speedRpm)
        return NotComputableRefusal("needs " + ReasonFigure(conversion->speedRpm) + " rpm, above the " +
                                    ReasonFigure(derating->speedRpm) + " rpm allowed for " +
                                    ReasonFigure(derating->density) + " g/ml");
    return Reach{conversion->speedRpm, conversion->rcfAtRMaxG};
}

std::optional<Refusal> queryRefusal(const CompareQuery& query)
{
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
        const auto speedRpm = SpeedRpm(*reference.rotor, reference.speed);
        if (!speedRpm)
            return NamingRotor(speedRpm.refusal(), *reference.rotor);
        const auto k = KFactorAtHeldSpeed(*reference.rotor, *speedRpm);
        if (!k)
            return NamingRotor(k.refusal(), *reference.rotor);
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

    Comparison comparison;
    comparison.rows.reserve(candidates.size());
    for (const Rotor* rotor : candidates) {
        if (query.minCapacityMl) {
            if (!rotor->capacityMl) {
                comparison.leftOut.push_back({rotor, rotor->name + ": capacity not known"});
                continue;
            }
            if (*rotor->capacityMl < *query.minCapacityMl)
                continue; // too small for the job: filtered, not left out
        }
        const auto reached = reach(*rotor, query);
        if (!reached) {
            comparison.leftOut.push_back({rotor, reached.refusal().reason});
            continue;
        }
        const auto k = KFactorAtHeldSpeed(*rotor, reached->speedRpm);
        if (!k) {
            comparison.leftOut.push_back({rotor, k.refusal().reason});
            continue;
        }
        CompareRow row{rotor, reached->speedRpm, reached->rcfAtRMaxG, *k, std::nullopt};
        if (query.reference)
            row.minutes = query.reference->minutes * k->value / referenceK->value;
        comparison.rows.push_back(row);
    }
    // Stable, so that rotors of equal figures keep the order of the lists.
    std::stable_sort(comparison.rows.begin(), comparison.rows.end(),
                     [](const CompareRow& a, const CompareRow& b) {
                         if (a.minutes && b.minutes && *a.minutes != *b.minutes)
                             return *a.minutes < *b.minutes;
                         return a.k.value < b.k.value;
                     });
    return comparison;
}

} // namespace rotaglen::planner
