#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;

Medium Water(double celsius)
{
    const auto water = WaterAt(celsius);
    EXPECT_TRUE(water.ok()) << celsius;
    return water.ok() ? *water : Medium{1, 1, std::nullopt};
}

TEST(ParticleWorkedValue, HundredNanometreVesicleInSw41Ti)
{
    // 100 nm of 1.10 g/ml in water at 4 C: about 354 S; in SW 41Ti at 41000 rpm (k 124) about 21 min.
    const Particle vesicle{100, 1.10};
    const auto s = SvedbergOf(vesicle, Water(4));
    ASSERT_TRUE(s.ok());
    EXPECT_NEAR(*s, 354.6, 0.1);

    const auto run = ParticleInRotor(CatalogueRotor("SW 41Ti"), vesicle, Water(4));
    ASSERT_TRUE(run.ok()) << run.error().reason;
    EXPECT_EQ(run->speedRpm, 41000);
    EXPECT_NEAR(run->pelletingMinutes, 21, 0.2);
    const auto byK = PelletingTime(CatalogueRotor("SW 41Ti"), *s);
    ASSERT_TRUE(byK.ok());
    EXPECT_NEAR(byK->hours * 60, 21, 0.2);
}

struct WaterCase {
    const char* name;
    double celsius, density, viscosity;
};

class WaterTable : public ::testing::TestWithParam<WaterCase> {};

TEST_P(WaterTable, DensityAndViscosity)
{
    const WaterCase& c = GetParam();
    const Medium water = Water(c.celsius);
    EXPECT_NEAR(water.densityGPerMl, c.density, 5e-6);
    EXPECT_NEAR(water.viscosityMPaS, c.viscosity, 5e-4);
    EXPECT_EQ(water.waterCelsius, c.celsius);
}

// The rows the users quote, the ends of the table, and points between rows.
INSTANTIATE_TEST_SUITE_P(Planner, WaterTable,
                         ::testing::Values(WaterCase{"ColdRoom", 4, 0.99997, 1.567},
                                           WaterCase{"Room", 20, 0.9982, 1.002},
                                           WaterCase{"Body", 37, 0.99333, 0.692},
                                           WaterCase{"Freezing", 0, 0.99984, 1.793},
                                           WaterCase{"Warmest", 40, 0.99222, 0.653},
                                           WaterCase{"HalfwayFourToFive", 4.5, 0.999965, 1.543},
                                           WaterCase{"QuarterPastTwenty", 20.25, 0.9981475, 0.996}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of the table against two published equations fitted to the measurements, so that a
// row mistyped when the table was entered shows here: G. S. Kell's density of water (J. Chem. Eng.
// Data 20 (1975) 97) and J. Kestin, M. Sokolov and W. A. Wakeham's viscosity relative to 20 C
// (J. Phys. Chem. Ref. Data 7 (1978) 941). The printed table and the equations differ in the last
// digit only, as rounding and the fits' own scatter allow.
TEST(WaterTable, EveryRowAgreesWithThePublishedEquations)
{
    for (int celsius = 0; celsius <= 40; ++celsius) {
        const double t = celsius;
        const double kellGPerMl =
            (999.83952 + 16.945176 * t - 7.9870401e-3 * t * t - 46.170461e-6 * t * t * t +
             105.56302e-9 * t * t * t * t - 280.54253e-12 * t * t * t * t * t) /
            (1 + 16.879850e-3 * t) / 1000;
        const double below20 = 20 - t;
        const double kestinMPaS =
            1.0020 *
            std::pow(10.0, below20 / (t + 96) * (1.2364 - 1.37e-3 * below20 + 5.7e-6 * below20 * below20));
        const Medium water = Water(t);
        EXPECT_NEAR(water.densityGPerMl, kellGPerMl, 1.5e-5) << celsius << " C";
        EXPECT_NEAR(water.viscosityMPaS, kestinMPaS, 1.5e-3) << celsius << " C";
    }
}

TEST(WaterTable, RefusedOutsideZeroToForty)
{
    for (const double celsius : {-0.5, -20.0, 40.01, 100.0, std::nan("")}) {
        const auto water = WaterAt(celsius);
        ASSERT_FALSE(water.ok()) << celsius;
        EXPECT_NE(water.error().reason.find("0 to 40 C"), std::string::npos) << water.error().reason;
    }
}

TEST(WaterTable, DenserAndMoreViscousTowardsFourAndZero)
{
    // Viscosity falls all the way up; density peaks near 4 C. A mistyped row breaks one of these.
    for (double celsius = 0; celsius < 40; celsius += 0.5) {
        const Medium low = Water(celsius), high = Water(celsius + 0.5);
        EXPECT_LT(high.viscosityMPaS, low.viscosityMPaS) << celsius;
        if (celsius >= 4)
            EXPECT_LE(high.densityGPerMl, low.densityGPerMl) << celsius;
        else
            EXPECT_GE(high.densityGPerMl, low.densityGPerMl) << celsius;
    }
}

TEST(ParticleRefusals, NoDenserThanItsMediumNeverPellets)
{
    for (const double density : {0.99997, 0.9}) {
        const auto s = SvedbergOf({100, density}, Water(4));
        ASSERT_FALSE(s.ok()) << density;
        EXPECT_NE(s.error().reason.find("no denser than its medium"), std::string::npos);
    }
    EXPECT_FALSE(SvedbergOf({0, 1.1}, Water(4)).ok());
    EXPECT_FALSE(SvedbergOf({100, 1.1}, *GivenMedium(1.2, 1.5)).ok());
    EXPECT_FALSE(GivenMedium(1.0, 0).ok());
    EXPECT_FALSE(GivenMedium(0, 1).ok());
}

TEST(ParticleRefusals, RotorWithoutRMinHasNoPath)
{
    // H-400 gives neither R min nor a k factor.
    const auto run = ParticleInRotor(CatalogueRotor("H-400"), {100, 1.1}, Water(4));
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().kind, RefusalKind::NotKnown);
}

// Stokes' time from R min to R max is the k factor's time k / S: k is that same logarithm of the
// radii over the speed squared, with 2.53e11 for 1e13 / (4 pi^2) = 2.533e11.
TEST(ParticleAgainstKFactor, StokesTimeIsKOverSForEveryRotorWithBothRadii)
{
    const Particle vesicle{100, 1.10};
    int checked = 0;
    for (const Rotor& rotor : Catalogue().all()) {
        if (!rotor.rMinMm)
            continue;
        const auto run = ParticleInRotor(rotor, vesicle, Water(4));
        const auto byK = PelletingTime(rotor, *SvedbergOf(vesicle, Water(4)));
        ASSERT_TRUE(run.ok()) << rotor.name << ": " << run.error().reason;
        ASSERT_TRUE(byK.ok()) << rotor.name;
        const double kMinutes = byK->hours * 60;
        // The catalogue's own k is kept where it lies within a tenth of its radii's.
        const double tolerance = byK->k.source == KSource::Radii ? 0.002 : 0.102;
        EXPECT_NEAR(run->pelletingMinutes / kMinutes, 1, tolerance) << rotor.name;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

struct FractionCase {
    const char* rotor;
    double diameterNm, density;
};

class FractionPelletedOverTime : public ::testing::TestWithParam<FractionCase> {};

TEST_P(FractionPelletedOverTime, FromNoneToAllAndNeverLess)
{
    const FractionCase& c = GetParam();
    const Rotor& rotor = CatalogueRotor(c.rotor);
    const auto run = ParticleInRotor(rotor, {c.diameterNm, c.density}, Water(20));
    ASSERT_TRUE(run.ok()) << run.error().reason;
    const auto fraction = [&](double minutes) {
        return FractionPelleted(run->svedberg, run->speedRpm, run->rMinMm, run->rMaxMm, minutes);
    };
    EXPECT_EQ(fraction(0), 0);
    EXPECT_NEAR(fraction(run->pelletingMinutes), 1, 1e-9);
    EXPECT_EQ(fraction(2 * run->pelletingMinutes), 1);
    double before = 0;
    for (int i = 1; i <= 200; ++i) {
        const double now = fraction(run->pelletingMinutes * i / 100.0);
        EXPECT_GE(now, before) << i;
        EXPECT_LE(now, 1) << i;
        before = now;
    }
    // Halfway through the time, some but not all.
    EXPECT_GT(fraction(run->pelletingMinutes / 2), 0.2);
    EXPECT_LT(fraction(run->pelletingMinutes / 2), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Planner, FractionPelletedOverTime,
                         ::testing::Values(FractionCase{"SW 41Ti", 100, 1.10},
                                           FractionCase{"SS-34", 1000, 1.05},
                                           FractionCase{"Type 70Ti", 30, 1.35}),
                         [](const auto& info) {
                             std::string name = info.param.rotor;
                             std::erase_if(
                                 name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name;
                         });

TEST(CutOffDiameter, SmallestFullyPelletedInTheRunTime)
{
    const Rotor& rotor = CatalogueRotor("SW 41Ti");
    const Medium water = Water(4);
    const double minutes = 70, rpm = 41000;
    const auto cutOff = CutOffDiameterNm(rotor, rpm, 1.10, water, minutes);
    ASSERT_TRUE(cutOff.ok());
    const auto fractionOf = [&](double diameterNm) {
        return FractionPelleted(*SvedbergOf({diameterNm, 1.10}, water), rpm, *rotor.rMinMm, rotor.rMaxMm,
                                minutes);
    };
    EXPECT_NEAR(fractionOf(*cutOff), 1, 1e-9);
    EXPECT_LT(fractionOf(*cutOff * 0.95), 1);
    // The worked particle, 100 nm, pellets in 21 min: in 70 min the cut-off is well below it.
    EXPECT_LT(*cutOff, 100 * std::sqrt(21.0 / 70) * 1.01);
    EXPECT_GT(*cutOff, 100 * std::sqrt(21.0 / 70) * 0.99);

    const auto run = ParticleInRotor(rotor, {100, 1.10}, water, Speed{Speed::Kind::Rpm, rpm}, minutes);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run->fractionPelleted, 1);
    EXPECT_NEAR(*run->cutOffDiameterNm, *cutOff, 1e-9);
}

} // namespace
} // namespace rotaglen::planner
