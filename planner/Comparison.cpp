// Which rotors can run a job, at what speed, and how long each needs to pellet like a reference
// run.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "planner/ComparableRotors.h"
#include "planner/Comparison.h"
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

// The speed of a job that asks for no RCF and no density: the top speed.
Result<Reach> topReach(const Rotor& rotor)
{
    // The maximum speed itself, where its limits allow it, as TopSpeedRpm would find first.
    if (const auto atMax = ConvertSpeed(rotor, rotor.maxSpeedRpm))
        return Reach{rotor.maxSpeedRpm, atMax->rcfAtRMaxG, std::nullopt};
    const double topRpm = TopSpeedRpm(rotor);
    const auto atTop = ConvertSpeed(rotor, topRpm);
    if (!atTop)
        return atTop.error(); // no speed passes both limits, or a figure no rotor has
    return Reach{topRpm, atTop->rcfAtRMaxG, std::nullopt};
}

} // namespace

struct ComparableRotors::Figures {
    std::optional<CapacityFigure> capacity;
    Result<KFactor> kAtMax;
    Result<Reach> atTop;
    Result<KFactor> kAtTop; // at atTop's speed; where there is none, never read

    explicit Figures(const Rotor& rotor)
        : capacity(CapacityOf(rotor)), kAtMax(KFactorAtMax(rotor)), atTop(topReach(rotor)),
          kAtTop(atTop ? KFactorAtHeldSpeed(rotor, kAtMax, atTop->speedRpm) : kAtMax)
    {
    }
};

namespace {

using Figures = ComparableRotors::Figures;

std::vector<Figures> figuresOf(const RotorSet& rotors)
{
    std::vector<Figures> figures;
    figures.reserve(rotors.all().size());
    for (const Rotor& rotor : rotors.all())
        figures.emplace_back(rotor);
    return figures;
}

// The speed the rotor runs the job at, or why it cannot run it.
Result<Reach> reach(const Rotor& rotor, const Figures& figures, const CompareQuery& query)
{
    if (!query.rcfG && !query.density)
        return figures.atTop;
    std::optional<Derating> derating;
    if (query.density) {
        const auto derated = Derate(rotor, *query.density);
        if (!derated)
            return derated.error();
        derating = *derated;
    }
    if (!query.rcfG)
        return Reach{derating->speedRpm, derating->rcfG, std::nullopt};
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

// Why a rotor is left out, in words that fit every rotor left out for the same reason: the reason
// without the rotor's name and its own limits' figures.
std::string groupOf(const Rotor& rotor, const Refusal& refusal, const CompareQuery& query)
{
    if (refusal.kind == RefusalKind::RpmTooHigh)
        return "RPM too high for this rotor";
    if (refusal.kind == RefusalKind::RcfTooHigh)
        return "RCF too high for this rotor";
    if (query.density && refusal.reason.starts_with("needs "))
        return "needs more than the speed allowed for " + ReasonFigure(*query.density) + " g/ml";
    std::string_view reason = refusal.reason;
    if (reason.starts_with(rotor.name + ": "))
        reason.remove_prefix(rotor.name.size() + 2);
    else if (reason.starts_with(rotor.name + " has no "))
        return "no " + std::string(reason.substr(rotor.name.size() + 8));
    return std::string(reason);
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
    if (query.withinMinutes && !(*query.withinMinutes >= 0))
        return NotComputableRefusal("a time to finish within cannot be negative (" +
                                        ReasonFigure(*query.withinMinutes) + " min)",
                                    RefusalInput::Within);
    if (query.withinMinutes && !pelletingJob(query))
        return NotComputableRefusal("a time to finish within needs a job with minutes: a reference run to "
                                    "match or a particle to pellet",
                                    RefusalInput::Within);
    if (query.top && *query.top == 0)
        return NotComputableRefusal("the first 0 rows are none: keep at least 1");
    if (query.maker && !IsKnownMaker(*query.maker))
        return NotKnownRefusal("no maker \"" + *query.maker + "\": " + MakersListed(&Maker::displayName));
    return std::nullopt;
}

// The comparison over a set whose figures that no job changes have been worked out already, or,
// where `figures` is empty, are worked out for each rotor as it is met.
Result<Comparison> compareOver(const RotorSet& rotors, std::span<const Figures> figures,
                               const CompareQuery& query)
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

    const std::span<const Rotor> all = rotors.all();
    // The rotors asked for, as places in the set, where their figures stand too.
    std::vector<std::size_t> candidates;
    if (query.maker) {
        for (const Rotor* rotor : rotors.ofMaker(*query.maker))
            candidates.push_back(std::size_t(rotor - all.data()));
    } else {
        candidates.resize(all.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            candidates[i] = i;
    }

    // A job at an RCF alone asks nothing of the k factor: a rotor without one can still run it.
    const bool needsK = pelletingJob(query) || !query.rcfG;
    const bool atTopSpeed = !query.rcfG && !query.density;
    Comparison comparison;
    std::vector<CompareRow> rows;
    rows.reserve(candidates.size());
    for (const std::size_t place : candidates) {
        const Rotor* rotor = &all[place];
        // Worked out here where no set of them is kept: a run over a store of 100,000 rotors holds
        // one rotor's figures at a time.
        const std::optional<Figures> made =
            figures.empty() ? std::optional<Figures>(std::in_place, *rotor) : std::nullopt;
        const Figures& figured = made ? *made : figures[place];
        if (!kindAsked(*rotor, query))
            continue; // not of the kinds asked for: filtered, not left out
        if (const auto refused = kindRefusal(*rotor, query)) {
            comparison.leftOut.push_back(
                {rotor, *refused, std::string(RotorKindName(rotor->kind)) + ", not for pelleting"});
            continue;
        }
        const std::optional<CapacityFigure>& capacity = figured.capacity;
        if (query.minCapacityMl) {
            if (!capacity) {
                comparison.leftOut.push_back(
                    {rotor, rotor->name + ": capacity not known", "capacity not known"});
                continue;
            }
            if (capacity->ml < *query.minCapacityMl)
                continue; // too small for the job: filtered, not left out
        }
        const auto reached = reach(*rotor, figured, query);
        if (!reached) {
            comparison.leftOut.push_back(
                {rotor, reached.error().reason, groupOf(*rotor, reached.error(), query)});
            continue;
        }
        const Result<KFactor> k =
            atTopSpeed ? figured.kAtTop : KFactorAtHeldSpeed(*rotor, figured.kAtMax, reached->speedRpm);
        if (!k && needsK) {
            comparison.leftOut.push_back({rotor, k.error().reason, groupOf(*rotor, k.error(), query)});
            continue;
        }
        CompareRow row{rotor,        reached->speedRpm, reached->rcfAtRMaxG, std::nullopt, std::nullopt,
                       std::nullopt, capacity};
        if (k)
            row.k = *k;
        if (reached->atRcf) {
            row.radiusMm = reached->atRcf->radiusMm;
            row.radiusFromRadii = reached->atRcf->radiusFromRadii;
            row.statedRadiusMm = reached->atRcf->statedRadiusMm;
        }
        if (query.reference) {
            row.minutes = query.reference->minutes * k->value / referenceK->value;
            row.otherMinutes = OtherMinutes(*row.minutes, *k, &*referenceK);
        }
        if (query.svedberg) {
            row.minutes = k->value / *query.svedberg * 60; // k / S is in hours
            row.otherMinutes = OtherMinutes(*row.minutes, *k);
        }
        rows.push_back(std::move(row));
    }

    // The rows are sorted by small keys, each row moved into its place after.
    struct Key {
        std::optional<double> minutes;
        std::optional<double> k;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const CompareRow& row : rows)
        keys.push_back({row.minutes, row.k ? std::optional(row.k->value) : std::nullopt});
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so that rotors of equal figures keep the order of the lists.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t left, std::size_t right) {
        const Key& a = keys[left];
        const Key& b = keys[right];
        if (a.minutes && b.minutes && *a.minutes != *b.minutes)
            return *a.minutes < *b.minutes;
        if (a.k.has_value() != b.k.has_value())
            return a.k.has_value();
        return a.k && *a.k < *b.k;
    });
    // Each row moved to its place where the rows stand, along the cycle of places it belongs to,
    // so that a list of 100,000 rows is never held twice: order[at] is the row that goes at `at`.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        CompareRow held = std::move(rows[start]);
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            rows[at] = std::move(rows[from]);
            order[at] = at;
            at = from;
        }
        rows[at] = std::move(held);
        order[at] = at;
    }
    // Kept to the time asked, in the same order; then the first rows asked for.
    if (query.withinMinutes) {
        const double within = *query.withinMinutes;
        const auto slower = std::ranges::remove_if(
            rows, [within](const CompareRow& row) { return !row.minutes || !(*row.minutes <= within); });
        comparison.slowerThanWithin = std::size_t(slower.size());
        rows.erase(slower.begin(), slower.end());
    }
    if (query.top && rows.size() > *query.top) {
        comparison.pastTop = rows.size() - *query.top;
        rows.erase(rows.begin() + std::ptrdiff_t(*query.top), rows.end());
    }
    comparison.rows = std::move(rows);
    return comparison;
}

} // namespace

ComparableRotors::ComparableRotors(std::shared_ptr<const RotorSet> rotors)
    : rotors_(rotors ? std::move(rotors) : std::make_shared<const RotorSet>(std::vector<Rotor>{})),
      figures_(figuresOf(*rotors_))
{
}

ComparableRotors::~ComparableRotors() = default;
ComparableRotors::ComparableRotors(ComparableRotors&&) noexcept = default;
ComparableRotors& ComparableRotors::operator=(ComparableRotors&&) noexcept = default;

Result<Comparison> Compare(const ComparableRotors& rotors, const CompareQuery& query)
{
    return compareOver(rotors.rotors(), rotors.figures(), query);
}

Result<Comparison> Compare(const RotorSet& rotors, const CompareQuery& query)
{
    // Refused inputs cost nothing: the figures are worked out only for a job that is asked.
    if (const auto refused = queryRefusal(query))
        return *refused;
    return compareOver(rotors, {}, query);
}

} // namespace rotaglen::planner
