#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "planner/ComparableRotors.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;
using testing::MyRotor;

std::vector<std::string> rowNames(const Comparison& comparison)
{
    std::vector<std::string> names;
    for (const CompareRow& row : comparison.rows)
        names.push_back(row.rotor->name);
    return names;
}

std::vector<std::string> leftOutNames(const Comparison& comparison)
{
    std::vector<std::string> names;
    for (const LeftOut& left : comparison.leftOut)
        names.push_back(left.rotor->name);
    return names;
}

// A lab's rotors chosen so that list order, name order and k order all differ: two of them share
// every figure, one has only its radii, one has neither k nor R min.
class CompareMyRotors : public ::testing::Test {
protected:
    // k at 50000 rpm from the radii: 2.53e11 x ln 2 / 50000^2 = 70.15.
    RotorSet rotors{std::vector<Rotor>{
        MyRotor({.name = "Wide", .kFactor = 50, .capacityMl = 300}),
        MyRotor({.name = "Zeta", .maxSpeedRpm = 60000, .rMaxMm = 80, .kFactor = 20, .capacityMl = 100}),
        MyRotor({.name = "Radii", .rMinMm = 50, .capacityMl = 500}),
        MyRotor({.name = "Blank", .capacityMl = 250}),
        MyRotor({.name = "Alpha", .maxSpeedRpm = 60000, .rMaxMm = 80, .kFactor = 20, .capacityMl = 100}),
        MyRotor({.name = "Small", .kFactor = 10, .capacityMl = 50}),
        MyRotor({.name = "Unsized", .kFactor = 5}),
    }};

    Comparison compare(const CompareQuery& query) const
    {
        const auto comparison = Compare(rotors, query);
        EXPECT_TRUE(comparison.ok()) << comparison.error().reason;
        return comparison.ok() ? *comparison : Comparison{};
    }
};

TEST_F(CompareMyRotors, ByKFactorWithTiesInListOrder)
{
    const Comparison comparison = compare({});
    EXPECT_EQ(rowNames(comparison),
              (std::vector<std::string>{"Unsized", "Small", "Zeta", "Alpha", "Wide", "Radii"}));
    EXPECT_EQ(leftOutNames(comparison), (std::vector<std::string>{"Blank"}));
    EXPECT_EQ(comparison.leftOut[0].reason, "Blank: k factor not known (neither k factor nor R min given)");
    for (const CompareRow& row : comparison.rows) {
        EXPECT_EQ(row.speedRpm, row.rotor->maxSpeedRpm) << row.rotor->name;
        EXPECT_EQ(row.rcfAtRMaxG, row.rotor->maxRcfG) << row.rotor->name;
        EXPECT_FALSE(row.minutes.has_value());
    }
    EXPECT_NEAR(comparison.rows.back().k->value, 70.15, 0.005);
    EXPECT_EQ(comparison.rows.back().k->source, KSource::Radii);
}

// Too small is filtered away; a capacity not known is named, since the rotor might serve.
TEST_F(CompareMyRotors, CapacityAtLeastAsAsked)
{
    const Comparison comparison = compare({.minCapacityMl = 100});
    EXPECT_EQ(rowNames(comparison), (std::vector<std::string>{"Zeta", "Alpha", "Wide", "Radii"}));
    EXPECT_EQ(leftOutNames(comparison), (std::vector<std::string>{"Blank", "Unsized"}));
    EXPECT_EQ(comparison.leftOut[1].reason, "Unsized: capacity not known");
}

// At a force the speed is each rotor's own; a rotor that cannot give the force is named with the
// limit that stops it.
TEST_F(CompareMyRotors, AtAForceEachRotorsOwnSpeed)
{
    // 280000 x g is above the 279250 x g of the 100 mm rotors at 50000 rpm; the 80 mm ones give it
    // at 55977 rpm.
    const Comparison comparison = compare({.rcfG = 280000});
    EXPECT_EQ(rowNames(comparison), (std::vector<std::string>{"Zeta", "Alpha"}));
    for (const CompareRow& row : comparison.rows) {
        EXPECT_EQ(row.speedRpm, 55977);
        EXPECT_EQ(row.rcfAtRMaxG, 280000);
        EXPECT_NEAR(row.k->value, 20 * std::pow(60000 / 55977.0, 2), 1e-9);
    }
    EXPECT_EQ(leftOutNames(comparison),
              (std::vector<std::string>{"Wide", "Radii", "Blank", "Small", "Unsized"}));
    EXPECT_EQ(comparison.leftOut[0].reason, "RCF too high for this rotor! (max 279250 x g)");
}

TEST_F(CompareMyRotors, AtAnAverageRadiusOnlyRotorsThatHaveOne)
{
    RotorSet withRAv{std::vector<Rotor>{MyRotor({.name = "NoAv", .kFactor = 30}),
                                        MyRotor({.name = "HasAv", .kFactor = 40, .rAvMm = 70})}};
    const auto comparison = Compare(withRAv, {.rcfG = 10000, .radius = RadiusKind::Av});
    ASSERT_TRUE(comparison.ok());
    EXPECT_EQ(rowNames(*comparison), (std::vector<std::string>{"HasAv"}));
    ASSERT_EQ(comparison->leftOut.size(), 1u);
    EXPECT_EQ(comparison->leftOut[0].reason, "NoAv has no R av");
    // 10000 x g at 70 mm: 11309 rpm, and so 14286 x g at R max.
    EXPECT_EQ(comparison->rows[0].speedRpm, 11309);
    EXPECT_EQ(comparison->rows[0].rcfAtRMaxG, 14286);
}

// Minutes to pellet like 120 min at 60000 rpm in a Type 70Ti, Beckman's rotors at their top speed.
TEST(CompareCatalogue, ByMinutesToMatchAReferenceRun)
{
    CompareQuery query{.maker = "beckman"};
    query.reference = CompareQuery::Reference{&CatalogueRotor("Type 70Ti"), 120, {Speed::Kind::Rpm, 60000}};
    const auto comparison = Compare(Catalogue(), query);
    ASSERT_TRUE(comparison.ok()) << comparison.error().reason;
    // Pelleting: the eleven vertical and near-vertical rotors are named, not ranked.
    ASSERT_EQ(comparison->rows.size(), 42u);
    EXPECT_EQ(leftOutNames(*comparison),
              (std::vector<std::string>{"NVT 100", "NVT 90", "NVT 65.2", "NVT 65", "VTi 90", "VTi 65.1",
                                        "VTi 65.2", "VTi 50", "TLN-120", "TLN-100", "TLV-100"}));
    const CompareRow* sw41 = nullptr;
    for (std::size_t i = 0; i < comparison->rows.size(); ++i) {
        const CompareRow& row = comparison->rows[i];
        ASSERT_TRUE(row.minutes.has_value());
        EXPECT_EQ(row.rotor->maker, "Beckman Instruments");
        if (i > 0) {
            EXPECT_LE(*comparison->rows[i - 1].minutes, *row.minutes) << row.rotor->name;
        }
        if (row.rotor->name == "SW 41Ti")
            sw41 = &row;
    }
    ASSERT_NE(sw41, nullptr);
    EXPECT_EQ(sw41->speedRpm, 41000);
    EXPECT_NEAR(*sw41->minutes, 248.5, 0.05);
    // The reference rotor at its own top speed needs less time than at 60000 rpm: 120 x 36/49.
    EXPECT_NEAR(*std::find_if(comparison->rows.begin(), comparison->rows.end(),
                              [](const CompareRow& row) { return row.rotor->name == "Type 70Ti"; })
                     ->minutes,
                120.0 * 36 / 49, 1e-9);
}

// Every catalogue rotor is placed or named: those left out are the ones with neither k nor R min.
TEST(CompareCatalogue, EveryRotorPlacedOrNamed)
{
    const auto comparison = Compare(Catalogue(), {});
    ASSERT_TRUE(comparison.ok());
    EXPECT_EQ(comparison->rows.size() + comparison->leftOut.size(), 139u);
    EXPECT_EQ(leftOutNames(*comparison),
              (std::vector<std::string>{"H-400", "RTH-250/buckets", "RTH-750/buckets", "H-6000A/buckets",
                                        "HG-4L", "H-4000", "HBB-12", "HBB-6"}));
    for (std::size_t i = 1; i < comparison->rows.size(); ++i)
        EXPECT_LE(comparison->rows[i - 1].k->value, comparison->rows[i].k->value);
    // Rotors of identical figures keep list order: RP70-AT comes before S70-AT.
    const auto names = rowNames(*comparison);
    EXPECT_LT(std::find(names.begin(), names.end(), "RP70-AT"),
              std::find(names.begin(), names.end(), "S70-AT"));
    EXPECT_LT(std::find(names.begin(), names.end(), "RP100-AT3"),
              std::find(names.begin(), names.end(), "S100-AT3"));
}

// A dense sample lowers every rotor's speed; at a force, a rotor that would need more is named.
TEST(CompareCatalogue, DensityLowersTheSpeed)
{
    const auto atTop = Compare(Catalogue(), {.maker = "Beckman Instruments", .density = 1.7});
    ASSERT_TRUE(atTop.ok());
    const auto sw41 = std::find_if(atTop->rows.begin(), atTop->rows.end(),
                                   [](const CompareRow& row) { return row.rotor->name == "SW 41Ti"; });
    ASSERT_NE(sw41, atTop->rows.end());
    EXPECT_EQ(sw41->speedRpm, 34446);
    EXPECT_EQ(sw41->rcfAtRMaxG, 202911);
    EXPECT_NEAR(sw41->k->value, 124 * std::pow(41000 / 34446.0, 2), 1e-9);

    // 250000 x g needs 38235 rpm in an SW 41Ti, above the 34446 it may run with 1.7 g/ml.
    const auto atForce = Compare(Catalogue(), {.rcfG = 250000, .maker = "beckman", .density = 1.7});
    ASSERT_TRUE(atForce.ok());
    const auto left = std::find_if(atForce->leftOut.begin(), atForce->leftOut.end(),
                                   [](const LeftOut& out) { return out.rotor->name == "SW 41Ti"; });
    ASSERT_NE(left, atForce->leftOut.end());
    EXPECT_EQ(left->reason, "needs 38235 rpm, above the 34446 rpm allowed for 1.7 g/ml");
    for (const CompareRow& row : atForce->rows)
        EXPECT_LE(row.speedRpm, Derate(*row.rotor, 1.7)->speedRpm) << row.rotor->name;
}

TEST(CompareCatalogue, OneMakersRotors)
{
    const auto comparison = Compare(Catalogue(), {.maker = "SORVALL"});
    ASSERT_TRUE(comparison.ok());
    EXPECT_EQ(comparison->rows.size() + comparison->leftOut.size(), 86u);
    for (const CompareRow& row : comparison->rows)
        EXPECT_EQ(row.rotor->maker, "Sorvall Centrifuges");
}

struct QueryCase {
    const char* name;
    CompareQuery (*query)();
    RefusalKind kind;
    std::string reason;
};

void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class CompareRefused : public ::testing::TestWithParam<QueryCase> {};

// A query no comparison comes from is refused, never answered with an empty table.
TEST_P(CompareRefused, SaysWhy)
{
    const QueryCase& c = GetParam();
    const auto comparison = Compare(Catalogue(), c.query());
    ASSERT_FALSE(comparison.ok());
    EXPECT_EQ(comparison.error().kind, c.kind);
    EXPECT_EQ(comparison.error().reason, c.reason);
}

CompareQuery atRcf(double rcfG, RadiusKind radius = RadiusKind::Max)
{
    CompareQuery query;
    query.rcfG = rcfG;
    query.radius = radius;
    return query;
}

CompareQuery withReference(double minutes, Speed speed)
{
    CompareQuery query;
    query.reference = CompareQuery::Reference{&CatalogueRotor("Type 70Ti"), minutes, speed};
    return query;
}

const QueryCase kRefusedQueries[] = {
    {"ZeroRcf", [] { return atRcf(0); }, RefusalKind::NotComputable,
     "an RCF to compare at must be above 0 x g (0 x g)"},
    {"NegativeRcf", [] { return atRcf(-500); }, RefusalKind::NotComputable,
     "an RCF to compare at must be above 0 x g (-500 x g)"},
    {"OneRadiusInMm", [] { return atRcf(500, RadiusKind::Mm); }, RefusalKind::NotComputable,
     "rotors are compared at R max, R av or R min, not at one radius in mm"},
    {"NegativeCapacity",
     [] {
         CompareQuery query;
         query.minCapacityMl = -1;
         return query;
     },
     RefusalKind::NotComputable, "a capacity cannot be negative (-1 ml)"},
    {"ZeroDensity",
     [] {
         CompareQuery query;
         query.density = 0;
         return query;
     },
     RefusalKind::NotComputable, "a density must be above 0 g/ml (0)"},
    {"UnknownMaker",
     [] {
         CompareQuery query;
         query.maker = "sorval";
         return query;
     },
     RefusalKind::NotKnown, "no maker \"sorval\": Beckman Instruments, Sorvall Centrifuges or My rotors"},
    {"ReferenceTooFast",
     [] {
         return withReference(60, {Speed::Kind::Rpm, 80000});
     },
     RefusalKind::RpmTooHigh, "Type 70Ti: RPM too high for this rotor! (max 70000 rpm)"},
    {"ReferenceTooStrong",
     [] {
         return withReference(60, {Speed::Kind::Rcf, 600000});
     },
     RefusalKind::RcfTooHigh, "Type 70Ti: RCF too high for this rotor! (max 502996 x g)"},
    {"ReferenceNegativeTime",
     [] {
         return withReference(-3, {Speed::Kind::Rpm, 50000});
     },
     RefusalKind::NotComputable, "a run time cannot be negative (-3 min)"},
};

INSTANTIATE_TEST_SUITE_P(Planner, CompareRefused, ::testing::ValuesIn(kRefusedQueries),
                         [](const auto& info) { return std::string(info.param.name); });

// Rotors held ready for comparing give what the set gives, row for row and reason for reason, for
// every kind of job: a figure worked out once must be the one the job would have worked out.
struct HeldJob {
    const char* name;
    std::function<CompareQuery(const RotorSet&)> query;
};

const HeldJob kHeldJobs[] = {
    {"TopSpeed", [](const RotorSet&) { return CompareQuery{}; }},
    {"AtAnRcf", [](const RotorSet&) { return CompareQuery{.rcfG = 12000}; }},
    {"AtAnRcfAtRAv", [](const RotorSet&) { return CompareQuery{.rcfG = 9000, .radius = RadiusKind::Av}; }},
    {"AtAnRcfAtRMin", [](const RotorSet&) { return CompareQuery{.rcfG = 5000, .radius = RadiusKind::Min}; }},
    {"Dense", [](const RotorSet&) { return CompareQuery{.density = 1.7}; }},
    {"DenseAtAnRcf", [](const RotorSet&) { return CompareQuery{.rcfG = 20000, .density = 1.7}; }},
    {"LeastCapacity", [](const RotorSet&) { return CompareQuery{.minCapacityMl = 250}; }},
    {"MyRotorsOnly", [](const RotorSet&) { return CompareQuery{.maker = "my rotors"}; }},
    {"OneMaker", [](const RotorSet&) { return CompareQuery{.rcfG = 30000, .maker = "sorvall"}; }},
    {"Particle", [](const RotorSet&) { return CompareQuery{.svedberg = 70}; }},
    {"ParticleInVerticals",
     [](const RotorSet&) { return CompareQuery{.svedberg = 70, .kinds = {RotorKind::Vertical}}; }},
    {"ReferenceRun",
     [](const RotorSet& rotors) {
         CompareQuery query{.rcfG = 100000};
         query.reference = CompareQuery::Reference{rotors.find("SW 41Ti").rotor, 90, {Speed::Kind::Rpm, 30000}};
         return query;
     }},
    {"ReferenceAtTopSpeeds",
     [](const RotorSet& rotors) {
         CompareQuery query;
         query.reference =
             CompareQuery::Reference{rotors.find("Type 70Ti").rotor, 60, {Speed::Kind::Rcf, 200000}};
         return query;
     }},
    {"Refused", [](const RotorSet&) { return CompareQuery{.rcfG = -1}; }},
};

class CompareHeldRotors : public ::testing::TestWithParam<HeldJob> {
protected:
    // The catalogue and a lab's rotors of every kind the figures held ready deal with: no k and no
    // R min, no capacity, a maximum RCF below what its maximum speed gives, a figure no rotor has.
    static std::shared_ptr<const RotorSet> Rotors()
    {
        Rotor slowerByRcf = MyRotor({.name = "Held by RCF", .rMinMm = 40, .capacityMl = 400});
        slowerByRcf.maxRcfG -= 5000;
        return std::make_shared<const RotorSet>(RotorSet::WithMyRotors({
            MyRotor({.name = "Radii", .rMinMm = 50, .capacityMl = 500}),
            MyRotor({.name = "Blank", .capacityMl = 250}),
            MyRotor({.name = "Unsized", .kFactor = 5}),
            MyRotor({.name = "With R av", .rMinMm = 40, .kFactor = 60, .capacityMl = 300, .rAvMm = 75}),
            slowerByRcf,
            MyRotor({.name = "Too big", .rMaxMm = 5000, .rMinMm = 40, .capacityMl = 300}),
        }));
    }
};

// What one rotor gives for the job, worked out from scratch by the planner's functions for one
// rotor: the speed and RCF, or why the rotor cannot run it.
Result<std::pair<double, double>> SpeedAndRcfFor(const Rotor& rotor, const CompareQuery& query)
{
    std::optional<Derating> derating;
    if (query.density) {
        const Result<Derating> derated = Derate(rotor, *query.density);
        if (!derated)
            return derated.error();
        derating = *derated;
    }
    if (query.rcfG) {
        const Result<Conversion> conversion = ConvertRcf(rotor, *query.rcfG, {query.radius});
        if (!conversion)
            return conversion.error();
        if (derating && conversion->speedRpm > derating->speedRpm)
            return Refusal{RefusalKind::NotComputable, "needs more than the dense sample allows", std::nullopt};
        return std::pair(conversion->speedRpm, conversion->rcfAtRMaxG);
    }
    if (derating)
        return std::pair(derating->speedRpm, derating->rcfG);
    const double topRpm = TopSpeedRpm(rotor);
    const Result<Conversion> atTop = ConvertSpeed(rotor, topRpm);
    if (!atTop)
        return atTop.error();
    return std::pair(topRpm, atTop->rcfAtRMaxG);
}

// Every row's figures are those the rotor's own functions give for the job, every rotor left out
// is left out for a reason those functions give, and the rows are in the planner's order.
TEST_P(CompareHeldRotors, GiveEachRotorsOwnFigures)
{
    const std::shared_ptr<const RotorSet> rotors = Rotors();
    const ComparableRotors held(rotors);
    const CompareQuery query = GetParam().query(*rotors);
    const Result<Comparison> got = Compare(held, query);
    const Result<Comparison> ofTheSet = Compare(*rotors, query);
    ASSERT_EQ(got.ok(), ofTheSet.ok());
    if (!ofTheSet) {
        EXPECT_EQ(got.error().reason, ofTheSet.error().reason);
        return;
    }
    ASSERT_FALSE(got->rows.empty());
    EXPECT_EQ(rowNames(*got), rowNames(*ofTheSet));
    EXPECT_EQ(leftOutNames(*got), leftOutNames(*ofTheSet));
    std::optional<double> referenceK;
    if (query.reference) {
        const Result<double> speed = SpeedRpm(*query.reference->rotor, query.reference->speed);
        ASSERT_TRUE(speed.ok());
        referenceK = KFactorAt(*query.reference->rotor, *speed)->value;
    }
    for (std::size_t i = 0; i < got->rows.size(); ++i) {
        const CompareRow& row = got->rows[i];
        SCOPED_TRACE(row.rotor->name);
        const auto expected = SpeedAndRcfFor(*row.rotor, query);
        ASSERT_TRUE(expected.ok()) << expected.error().reason;
        EXPECT_EQ(row.speedRpm, expected->first);
        EXPECT_EQ(row.rcfAtRMaxG, expected->second);
        const Result<KFactor> k = KFactorAtMax(*row.rotor);
        ASSERT_EQ(row.k.has_value(), k.ok());
        if (row.k) {
            const double ratio = row.rotor->maxSpeedRpm / row.speedRpm;
            EXPECT_DOUBLE_EQ(row.k->value, k->value * ratio * ratio);
            EXPECT_EQ(row.k->atSpeedRpm, row.speedRpm);
            EXPECT_EQ(row.k->source, k->source);
        }
        const std::optional<CapacityFigure> capacity = CapacityOf(*row.rotor);
        ASSERT_EQ(row.capacity.has_value(), capacity.has_value());
        if (capacity) {
            EXPECT_EQ(row.capacity->ml, capacity->ml);
        }
        if (query.svedberg) {
            EXPECT_DOUBLE_EQ(row.minutes.value_or(-1), row.k->value / *query.svedberg * 60);
        }
        if (referenceK) {
            EXPECT_DOUBLE_EQ(row.minutes.value_or(-1), query.reference->minutes * row.k->value / *referenceK);
        }
        if (i > 0 && row.minutes) {
            EXPECT_LE(*got->rows[i - 1].minutes, *row.minutes);
        } else if (i > 0 && row.k && got->rows[i - 1].k) {
            EXPECT_LE(got->rows[i - 1].k->value, row.k->value);
        }
    }
    for (const LeftOut& out : got->leftOut) {
        SCOPED_TRACE(out.rotor->name);
        const auto reached = SpeedAndRcfFor(*out.rotor, query);
        if (out.reason.find("not for pelleting") != std::string::npos ||
            out.reason.find("capacity not known") != std::string::npos)
            continue;
        if (!reached) {
            if (reached.error().kind != RefusalKind::NotComputable) {
                EXPECT_EQ(out.reason, reached.error().reason);
            }
            continue;
        }
        const Result<KFactor> k = KFactorAtMax(*out.rotor);
        ASSERT_FALSE(k.ok());
        EXPECT_EQ(out.reason, k.error().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, CompareHeldRotors, ::testing::ValuesIn(kHeldJobs),
                         [](const auto& info) { return std::string(info.param.name); });

// The set the held rotors were made from stays alive as long as they do: the rows point into it.
TEST(CompareHeldRotors, KeepTheirSetAlive)
{
    std::shared_ptr<const RotorSet> rotors =
        std::make_shared<const RotorSet>(RotorSet::WithMyRotors({MyRotor({.name = "Mine", .kFactor = 9})}));
    const ComparableRotors held(rotors);
    rotors.reset();
    const Result<Comparison> comparison = Compare(held, CompareQuery{.maker = "my rotors"});
    ASSERT_TRUE(comparison.ok()) << comparison.error().reason;
    ASSERT_EQ(comparison->rows.size(), 1u);
    EXPECT_EQ(comparison->rows[0].rotor->name, "Mine");
    EXPECT_EQ(comparison->rows[0].rotor, &held.rotors().all().back());
}

} // namespace
} // namespace rotaglen::planner
