// What a comparison asks of each rotor for the job: the radius its RCF is read at, a reference
// run read there too, a particle to pellet, the kinds of rotor that suit, and a k factor only
// where the job needs one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "planner/PlannerText.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;

const CompareRow* rowOf(const Comparison& comparison, std::string_view name)
{
    const auto it = std::find_if(comparison.rows.begin(), comparison.rows.end(),
                                 [&](const CompareRow& row) { return row.rotor->name == name; });
    return it == comparison.rows.end() ? nullptr : &*it;
}

const LeftOut* leftOutOf(const Comparison& comparison, std::string_view name)
{
    const auto it = std::find_if(comparison.leftOut.begin(), comparison.leftOut.end(),
                                 [&](const LeftOut& left) { return left.rotor->name == name; });
    return it == comparison.leftOut.end() ? nullptr : &*it;
}

const std::vector<RotorKind> kEveryKind{RotorKind::Unknown, RotorKind::FixedAngle, RotorKind::SwingingBucket,
                                        RotorKind::Vertical, RotorKind::NearVertical};

// Protocols quote "x g" at R av: 70 min at 100000 x g at R av in a Type 45Ti is 70 min in the
// Type 45Ti's own row (it once read 47.1, the reference taken at R max).
TEST(CompareAtARadius, TheReferenceRotorsOwnRowReadsTheReferenceTime)
{
    CompareQuery query{.rcfG = 100000, .radius = RadiusKind::Av};
    query.reference = CompareQuery::Reference{&CatalogueRotor("Type 45Ti"), 70, {Speed::Kind::Rcf, 100000}};
    const auto comparison = Compare(Catalogue(), query);
    ASSERT_TRUE(comparison.ok()) << comparison.error().reason;
    const CompareRow* own = rowOf(*comparison, "Type 45Ti");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(*own->minutes, 70);
    EXPECT_EQ(own->speedRpm, WholeNumber(SpeedFor(100000, 69.8)));
}

// For every rotor and radius: a job at an RCF the rotor can give there, with that rotor's own run
// at that RCF as the reference, reads the reference's time in the rotor's row.
TEST(CompareAtARadius, PropertyTheReferenceRotorReadsItsOwnTimeForEveryRotorAndRadius)
{
    int checked = 0;
    for (const Rotor& rotor : Catalogue().all()) {
        if (!KFactorAtMax(rotor))
            continue;
        for (const RadiusKind radius : {RadiusKind::Max, RadiusKind::Av, RadiusKind::Min}) {
            const auto radiusMm = RadiusMm(rotor, {radius});
            if (!radiusMm)
                continue;
            const double rcfG = WholeNumber(RcfAt(*radiusMm, 0.6 * TopSpeedRpm(rotor)));
            CompareQuery query{.rcfG = rcfG, .radius = radius, .maker = rotor.maker, .kinds = kEveryKind};
            query.reference = CompareQuery::Reference{&rotor, 70, {Speed::Kind::Rcf, rcfG}};
            const auto comparison = Compare(Catalogue(), query);
            ASSERT_TRUE(comparison.ok()) << rotor.name << ": " << comparison.error().reason;
            const CompareRow* own = rowOf(*comparison, rotor.name);
            ASSERT_NE(own, nullptr) << rotor.name << " at R " << RadiusKindText(radius);
            EXPECT_EQ(*own->minutes, 70) << rotor.name << " at R " << RadiusKindText(radius);
            ++checked;
        }
    }
    EXPECT_GT(checked, 350);
}

// A reference run at its own speed and a job at an RCF, together: the reference's k is at its
// rpm, each row's at the job's RCF.
TEST(CompareAtARadius, TakesAReferenceSpeedAndAJobRcfTogether)
{
    CompareQuery query{.rcfG = 100000, .maker = "beckman"};
    query.reference = CompareQuery::Reference{&CatalogueRotor("Type 70Ti"), 120, {Speed::Kind::Rpm, 60000}};
    const auto comparison = Compare(Catalogue(), query);
    ASSERT_TRUE(comparison.ok()) << comparison.error().reason;
    const CompareRow* own = rowOf(*comparison, "Type 70Ti");
    ASSERT_NE(own, nullptr);
    // 100000 x g at 91.9 mm is 31212 rpm, against the reference's 60000.
    EXPECT_EQ(own->speedRpm, 31212);
    EXPECT_NEAR(*own->minutes, 120 * std::pow(60000 / 31212.0, 2), 1e-9);
}

// Nobody pellets in a vertical or near-vertical rotor: a pelleting job names them instead of
// ranking them first (VTi 90 and NVT 100 once topped a reference run's list).
TEST(CompareByKind, APelletingJobLeavesOutGradientRotorsUnlessAsked)
{
    CompareQuery reference;
    reference.reference = CompareQuery::Reference{&CatalogueRotor("SW 41Ti"), 60, {Speed::Kind::Rpm, 30000}};
    const CompareQuery particle{.svedberg = 100};
    for (const CompareQuery& query : {reference, particle}) {
        const auto comparison = Compare(Catalogue(), query);
        ASSERT_TRUE(comparison.ok());
        for (const char* name : {"VTi 90", "NVT 100", "TLV-100", "SV-288"}) {
            EXPECT_EQ(rowOf(*comparison, name), nullptr) << name;
            const LeftOut* left = leftOutOf(*comparison, name);
            ASSERT_NE(left, nullptr) << name;
            EXPECT_NE(left->reason.find("not for pelleting"), std::string::npos) << left->reason;
        }
        EXPECT_NE(rowOf(*comparison, "SW 41Ti"), nullptr);
        EXPECT_NE(rowOf(*comparison, "TZ-28"), nullptr); // unknown kinds are kept
    }

    // Asked for by kind, they are the rows, and nothing else is.
    const auto vertical = Compare(Catalogue(), {.svedberg = 100, .kinds = {RotorKind::Vertical}});
    ASSERT_TRUE(vertical.ok());
    EXPECT_EQ(vertical->rows.size(), 10u);
    EXPECT_TRUE(vertical->leftOut.empty());
    EXPECT_EQ(vertical->rows.front().rotor->name, "VTi 90");
    for (const CompareRow& row : vertical->rows)
        EXPECT_EQ(row.rotor->kind, RotorKind::Vertical) << row.rotor->name;

    // A job at an RCF alone pellets nothing: every kind is a row.
    const auto plain = Compare(Catalogue(), {.rcfG = 10000});
    ASSERT_TRUE(plain.ok());
    EXPECT_NE(rowOf(*plain, "VTi 90"), nullptr);
}

TEST(CompareByKind, SwingingBucketsOnly)
{
    const auto comparison = Compare(Catalogue(), {.rcfG = 500, .kinds = {RotorKind::SwingingBucket}});
    ASSERT_TRUE(comparison.ok());
    ASSERT_FALSE(comparison->rows.empty());
    for (const CompareRow& row : comparison->rows)
        EXPECT_EQ(row.rotor->kind, RotorKind::SwingingBucket) << row.rotor->name;
    EXPECT_NE(rowOf(*comparison, "HBB-6"), nullptr);
}

// Each rotor's time to pellet 100 S at its top speed, k / S hours, shortest first.
TEST(CompareForAParticle, GivesEachRotorsPelletingTimeSortedByIt)
{
    const auto comparison = Compare(Catalogue(), {.svedberg = 100});
    ASSERT_TRUE(comparison.ok());
    for (std::size_t i = 1; i < comparison->rows.size(); ++i)
        EXPECT_LE(*comparison->rows[i - 1].minutes, *comparison->rows[i].minutes);
    const CompareRow* sw41 = rowOf(*comparison, "SW 41Ti");
    ASSERT_NE(sw41, nullptr);
    EXPECT_DOUBLE_EQ(*sw41->minutes, 124.0 / 100 * 60);
    // F-28/50 by its radii's k, 337: about 202 min, not the 19.8 its published 33 would give.
    const CompareRow* f28 = rowOf(*comparison, "F-28/50");
    ASSERT_NE(f28, nullptr);
    EXPECT_NEAR(*f28->minutes, 202.0, 0.1);
    // Without a k factor a rotor cannot pellet anything it can be compared by.
    ASSERT_NE(leftOutOf(*comparison, "H-400"), nullptr);

    EXPECT_FALSE(Compare(Catalogue(), {.svedberg = 0}).ok());
    CompareQuery both{.svedberg = 100};
    both.reference = CompareQuery::Reference{&CatalogueRotor("SW 41Ti"), 60, {Speed::Kind::Rpm, 30000}};
    EXPECT_FALSE(Compare(Catalogue(), both).ok());
}

// A job at 500 x g asks nothing of the k factor: the swinging buckets the catalogue gives none for
// are rows, with the k empty and placed last (they once vanished from the list).
TEST(CompareAtAForce, KeepsRotorsWithoutAKFactorLast)
{
    const auto comparison = Compare(Catalogue(), {.rcfG = 500});
    ASSERT_TRUE(comparison.ok());
    EXPECT_TRUE(comparison->leftOut.empty());
    EXPECT_EQ(comparison->rows.size(), 139u);
    const std::vector<std::string> withoutK{"H-400", "RTH-250/buckets", "RTH-750/buckets", "H-6000A/buckets",
                                            "HG-4L", "H-4000",          "HBB-12",          "HBB-6"};
    std::vector<std::string> last;
    for (std::size_t i = comparison->rows.size() - withoutK.size(); i < comparison->rows.size(); ++i) {
        EXPECT_FALSE(comparison->rows[i].k.has_value());
        last.push_back(comparison->rows[i].rotor->name);
    }
    EXPECT_EQ(last, withoutK);
    EXPECT_TRUE(comparison->rows[comparison->rows.size() - withoutK.size() - 1].k.has_value());
}

} // namespace
} // namespace rotaglen::planner
