#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Result.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::CatalogueRotor;

Speed rpm(double value) { return {Speed::Kind::Rpm, value}; }

// A figure the planner answers a user's question with, as it is shown: `halfUnit` is half a unit
// of the last digit shown (0 where the whole number itself must come out).
struct WorkedValue {
    std::string name;
    std::function<Result<double>()> compute;
    double expected;
    double halfUnit;
};

void PrintTo(const WorkedValue& value, std::ostream* out) { *out << value.name; }

Result<double> speedOf(const Result<Conversion>& conversion)
{
    if (!conversion)
        return conversion.error();
    return conversion->speedRpm;
}

Result<double> valueOf(const Result<KFactor>& k)
{
    if (!k)
        return k.error();
    return k->value;
}

Result<double> toMinutes(const Result<RunTime>& time)
{
    if (!time)
        return time.error();
    return time->to.minutes;
}

const WorkedValue kWorkedValues[] = {
    {"SS34_10000g_AtRMax", [] { return speedOf(ConvertRcf(CatalogueRotor("SS-34"), 10000)); }, 9147, 0},
    {"SW41Ti_KFactorAtMax", [] { return valueOf(KFactorAtMax(CatalogueRotor("SW 41Ti"))); }, 124, 0},
    {"SW41Ti_KFactorAt20500", [] { return valueOf(KFactorAt(CatalogueRotor("SW 41Ti"), 20500)); }, 496, 0},
    {"Type70Ti_120MinAt60000_InSW41TiAt41000",
     [] {
         return toMinutes(
             TimeAcross(CatalogueRotor("Type 70Ti"), 120, rpm(60000), CatalogueRotor("SW 41Ti"), rpm(41000)));
     },
     248.5, 0.05},
    {"Type70Ti_120MinAt60000_InSW41TiAtItsMaximum",
     [] {
         return toMinutes(
             TimeAcross(CatalogueRotor("Type 70Ti"), 120, rpm(60000), CatalogueRotor("SW 41Ti")));
     },
     248.5, 0.05},
    {"SW41Ti_100S_AtMaximum",
     []() -> Result<double> {
         const auto pelleting = PelletingTime(CatalogueRotor("SW 41Ti"), 100);
         if (!pelleting)
             return pelleting.error();
         return pelleting->hours;
     },
     1.24, 0.005},
    {"SW41Ti_100S_At41000",
     []() -> Result<double> {
         const auto pelleting = PelletingTime(CatalogueRotor("SW 41Ti"), 100, rpm(41000));
         if (!pelleting)
             return pelleting.error();
         return pelleting->hours;
     },
     1.24, 0.005},
    {"SW41Ti_Density1_7_Rated1_2",
     []() -> Result<double> {
         const auto derating = Derate(CatalogueRotor("SW 41Ti"), 1.7, 1.2);
         if (!derating)
             return derating.error();
         return derating->speedRpm;
     },
     34446, 0},
    {"SL50RT_KFactorFromRadii", [] { return valueOf(KFactorAtMax(CatalogueRotor("SL-50RT"))); }, 5740, 0.5},
};

class WorkedValues : public ::testing::TestWithParam<WorkedValue> {};

TEST_P(WorkedValues, AnswerAsShown)
{
    const WorkedValue& worked = GetParam();
    const Result<double> result = worked.compute();
    ASSERT_TRUE(result.ok()) << result.error().reason;
    if (worked.halfUnit == 0)
        EXPECT_EQ(*result, worked.expected);
    else
        EXPECT_NEAR(*result, worked.expected, worked.halfUnit);
}

INSTANTIATE_TEST_SUITE_P(Planner, WorkedValues, ::testing::ValuesIn(kWorkedValues),
                         [](const auto& info) { return info.param.name; });

// Where the k factor comes from is part of the answer: the catalogue's figure holds only at the
// rotor's maximum speed, and the radii give one only where the catalogue has none.
TEST(WorkedValueSources, KFactorSaysWhereItCameFrom)
{
    const auto sw41 = KFactorAtMax(CatalogueRotor("SW 41Ti"));
    ASSERT_TRUE(sw41.ok());
    EXPECT_EQ(sw41->source, KSource::Catalogue);
    EXPECT_EQ(sw41->atSpeedRpm, 41000);

    const auto halfSpeed = KFactorAt(CatalogueRotor("SW 41Ti"), 20500);
    ASSERT_TRUE(halfSpeed.ok());
    EXPECT_EQ(halfSpeed->source, KSource::Catalogue);
    EXPECT_EQ(halfSpeed->atSpeedRpm, 20500);

    const auto sl50rt = KFactorAtMax(CatalogueRotor("SL-50RT"));
    ASSERT_TRUE(sl50rt.ok());
    EXPECT_EQ(sl50rt->source, KSource::Radii);
    EXPECT_EQ(sl50rt->atSpeedRpm, 7000);
}

TEST(WorkedValueSources, H400HasNoKFactor)
{
    const auto k = KFactorAtMax(CatalogueRotor("H-400"));
    ASSERT_FALSE(k.ok());
    EXPECT_EQ(k.error().kind, RefusalKind::NotKnown);
    EXPECT_EQ(k.error().reason, "H-400: k factor not known (neither k factor nor R min in the catalogue)");
    EXPECT_FALSE(k.error().limit.has_value());
}

// The legs of a run time say which speed and k each side used, so a user can check them.
TEST(WorkedValueSources, RunTimeLegs)
{
    const auto time = TimeAcross(CatalogueRotor("Type 70Ti"), 120, rpm(60000), CatalogueRotor("SW 41Ti"));
    ASSERT_TRUE(time.ok()) << time.error().reason;
    EXPECT_EQ(time->from.rotor->name, "Type 70Ti");
    EXPECT_EQ(time->from.speedRpm, 60000);
    EXPECT_EQ(time->from.minutes, 120);
    EXPECT_NEAR(time->from.k.value, 44.0 * 49 / 36, 1e-9); // 44 at 70000 rpm, taken to 60000
    EXPECT_EQ(time->to.rotor->name, "SW 41Ti");
    EXPECT_EQ(time->to.speedRpm, 41000);
    EXPECT_EQ(time->to.k.value, 124);
}

} // namespace
} // namespace rotaglen::planner
