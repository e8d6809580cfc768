#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "planner/ParticleFigures.h"
#include "planner/PlannerText.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::CatalogueRotor;

struct CurveCase {
    const char* name;
    const char* rotor;
    double diameterNm, density, celsius;
    std::optional<double> runMinutes;
};

const CurveCase kCurves[] = {
    {"VesicleNoRunTime", "SW 41Ti", 100, 1.10, 4, std::nullopt},
    {"VesicleHalfTheTime", "SW 41Ti", 100, 1.10, 4, 10},
    {"VesicleRunEnds", "SW 41Ti", 100, 1.10, 4, 0},
    {"CellsLongerThanNeeded", "SS-34", 1000, 1.05, 20, 40},
    {"RunFarBeyondThePelletingTime", "Type 70Ti", 30, 1.35, 20, 100000},
    {"SmallVirusWarm", "Type 70Ti", 30, 1.35, 37, 25},
    // Pelleted within seconds: the time axis is ticked in hundredths of a minute.
    {"LargeCellsInSeconds", "SS-34", 20000, 1.10, 20, std::nullopt},
};

class ParticleCurveTest : public ::testing::TestWithParam<CurveCase> {
protected:
    ParticleRun run() const
    {
        const CurveCase& c = GetParam();
        const auto water = WaterAt(c.celsius);
        EXPECT_TRUE(water.ok());
        const auto run = ParticleInRotor(CatalogueRotor(c.rotor), {c.diameterNm, c.density}, *water,
                                         std::nullopt, c.runMinutes);
        EXPECT_TRUE(run.ok()) << run.error().reason;
        return *run;
    }
};

// The curve a chart draws: from none at the start to all at the pelleting time, never falling, on
// the planner's own fraction at every point, and flat to the end of its axis.
TEST_P(ParticleCurveTest, RisesFromNoneToAllByThePelletingTime)
{
    const ParticleRun r = run();
    const ParticleCurve curve = CurveOf(r);
    ASSERT_GE(curve.points.size(), 20u);
    EXPECT_EQ(curve.points.front(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(curve.pelletingMinutes, r.pelletingMinutes);
    bool reachedAll = false;
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        const auto [minutes, fraction] = curve.points[i];
        SCOPED_TRACE(i);
        EXPECT_GE(fraction, 0);
        EXPECT_LE(fraction, 1);
        if (i > 0) {
            EXPECT_GE(minutes, curve.points[i - 1].first);
            EXPECT_GE(fraction, curve.points[i - 1].second);
        }
        if (minutes < r.pelletingMinutes)
            EXPECT_NEAR(fraction, FractionPelleted(r.svedberg, r.speedRpm, r.rMinMm, r.rMaxMm, minutes),
                        1e-12);
        else
            EXPECT_EQ(fraction, 1);
        reachedAll = reachedAll || minutes == r.pelletingMinutes;
    }
    EXPECT_TRUE(reachedAll) << "no point at the pelleting time";
    EXPECT_EQ(FractionAt(r, 0), 0);
    EXPECT_EQ(FractionAt(r, r.pelletingMinutes), 1);
    EXPECT_EQ(curve.points.back(), std::make_pair(curve.minutesTop, 1.0));
}

// The time axis runs past the pelleting time, to a tick, in even steps from 0; the run is marked
// on it unless it is so long that the curve would be squeezed, and then only named.
TEST_P(ParticleCurveTest, TheAxisHoldsTheCurveAndTheRun)
{
    const ParticleRun r = run();
    const ParticleCurve curve = CurveOf(r);
    EXPECT_GT(curve.minutesTop, r.pelletingMinutes);
    ASSERT_GE(curve.minuteTicks.size(), 3u);
    EXPECT_LE(curve.minuteTicks.size(), 8u);
    EXPECT_EQ(curve.minuteTicks.front(), 0);
    EXPECT_NEAR(curve.minuteTicks.back(), curve.minutesTop, curve.minutesTop * 1e-9);
    const double step = curve.minuteTicks[1] - curve.minuteTicks[0];
    for (std::size_t i = 1; i < curve.minuteTicks.size(); ++i)
        EXPECT_NEAR(curve.minuteTicks[i] - curve.minuteTicks[i - 1], step, step * 1e-9) << i;
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double leading = step / power;
    EXPECT_TRUE(std::abs(leading - 1) < 1e-9 || std::abs(leading - 2) < 1e-9 || std::abs(leading - 5) < 1e-9)
        << step;
    // Each tick named by its own figure, with as many decimals as the step needs and no more.
    ASSERT_EQ(curve.minuteTickTexts.size(), curve.minuteTicks.size());
    for (std::size_t i = 0; i < curve.minuteTicks.size(); ++i) {
        SCOPED_TRACE(curve.minuteTickTexts[i]);
        EXPECT_NEAR(std::stod(curve.minuteTickTexts[i]), curve.minuteTicks[i], step * 1e-6);
        if (i > 0) {
            EXPECT_NE(curve.minuteTickTexts[i], curve.minuteTickTexts[i - 1]);
        }
    }
    // Whole minutes without a point; a step below a minute to its last figure, "0.05" not "0.050".
    const std::string& first = curve.minuteTickTexts[1];
    EXPECT_EQ(first.find('.') == std::string::npos, step >= 1) << first;
    if (step < 1) {
        EXPECT_NE(first.back(), '0') << first;
    }

    EXPECT_EQ(curve.runMinutes, r.minutes);
    if (!r.minutes) {
        EXPECT_FALSE(curve.runFraction);
        EXPECT_FALSE(curve.runOnScale);
        return;
    }
    ASSERT_TRUE(curve.runFraction);
    EXPECT_NEAR(*curve.runFraction, *r.fractionPelleted, 1e-12);
    EXPECT_EQ(curve.runOnScale, *r.minutes <= 3 * r.pelletingMinutes);
    if (curve.runOnScale)
        EXPECT_LE(*r.minutes, curve.minutesTop);
    else
        EXPECT_NE(curve.summary.find("beyond the chart"), std::string::npos) << curve.summary;
    EXPECT_NE(curve.summary.find(DecimalsText(*curve.runFraction, 3)), std::string::npos) << curve.summary;
}

INSTANTIATE_TEST_SUITE_P(Planner, ParticleCurveTest, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

// A time of nothing or beyond a double gives no axis: no curve, rather than ticks without end.
TEST(ParticleCurve, NoCurveForATimeOfNothingOrBeyondADouble)
{
    const ParticleRun vesicle = *ParticleInRotor(CatalogueRotor("SW 41Ti"), {100, 1.10}, *WaterAt(4));
    for (const double minutes : {0.0, HUGE_VAL, std::nan("")}) {
        ParticleRun run = vesicle;
        run.pelletingMinutes = minutes;
        const ParticleCurve curve = CurveOf(run);
        EXPECT_TRUE(curve.points.empty()) << minutes;
        EXPECT_TRUE(curve.minuteTicks.empty()) << minutes;
    }
    ParticleRun endless = vesicle;
    endless.minutes = HUGE_VAL;
    EXPECT_TRUE(CurveOf(endless).points.empty());
}

struct DecimalsCase {
    double value;
    int decimals;
    const char* text;
};

TEST(DecimalsText, FixedDecimalsWithAPoint)
{
    const DecimalsCase cases[] = {{354.6408565553431, 1, "354.6"},
                                  {0.5796469976245828, 3, "0.580"},
                                  {10, 1, "10.0"},
                                  {0.99997, 5, "0.99997"},
                                  {1.567, 3, "1.567"},
                                  {0.00049, 3, "0.000"}};
    for (const DecimalsCase& c : cases)
        EXPECT_EQ(DecimalsText(c.value, c.decimals), c.text) << c.value;
}

// A spread of sizes in one run: those at or above the cut-off all pelleted, the smaller ones the
// planner's fraction, rising with the size; the cut-off the planner's.
TEST(SizesPelleted, WholeFromTheCutOffAndTheFractionBelow)
{
    const Rotor& rotor = CatalogueRotor("SW 41Ti");
    const Medium water = *WaterAt(4);
    const double rpm = 41000, minutes = 20;
    const std::vector<double> sizes{30, 60, 90, 120, 200, 1000};
    const auto result = SizesPelletedIn(rotor, rpm, 1.10, water, minutes, sizes);
    ASSERT_TRUE(result.ok()) << result.error().reason;
    EXPECT_EQ(result->cutOffDiameterNm, *CutOffDiameterNm(rotor, rpm, 1.10, water, minutes));
    ASSERT_EQ(result->sizes.size(), sizes.size());
    double before = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const SizeShare& share = result->sizes[i];
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(share.diameterNm, sizes[i]);
        EXPECT_EQ(share.whole, sizes[i] >= result->cutOffDiameterNm);
        const double s = *SvedbergOf({sizes[i], 1.10}, water);
        EXPECT_EQ(share.svedberg, s);
        if (share.whole)
            EXPECT_EQ(share.fraction, 1);
        else
            EXPECT_EQ(share.fraction, FractionPelleted(s, rpm, *rotor.rMinMm, rotor.rMaxMm, minutes));
        EXPECT_GE(share.fraction, before);
        before = share.fraction;
    }
    EXPECT_FALSE(result->sizes.front().whole);
    EXPECT_TRUE(result->sizes.back().whole);
}

TEST(SizesPelleted, RefusedWithTheReason)
{
    const Medium water = *WaterAt(4);
    const auto noRMin = SizesPelletedIn(CatalogueRotor("H-400"), 3000, 1.10, water, 10, {100});
    ASSERT_FALSE(noRMin.ok());
    EXPECT_NE(noRMin.error().reason.find("R min not known"), std::string::npos);
    const auto floats = SizesPelletedIn(CatalogueRotor("SW 41Ti"), 41000, 0.99, water, 10, {100});
    ASSERT_FALSE(floats.ok());
    EXPECT_NE(floats.error().reason.find("no denser than its medium"), std::string::npos);
}

} // namespace
} // namespace rotaglen::planner
