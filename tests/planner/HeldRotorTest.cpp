#include <gtest/gtest.h>

#include "planner/Conversions.h"
#include "planner/HeldRotor.h"
#include "planner/KFactor.h"
#include "tests/planner/PlannerFixtures.h"

// A rotor held to a lower speed, as a lab's rotor derated by its manual after so many runs, answers
// every question within that speed and the RCF it gives, and its times are the rotor's own.
namespace rotaglen::planner {
namespace {

using testing::CatalogueRotor;

struct HeldCase {
    const char* rotor;
    double heldRpm;
};

class HeldRotor : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldRotor, RunsNoFasterThanTheHeldSpeedAndKeepsItsOwnTimes)
{
    const Rotor& model = CatalogueRotor(GetParam().rotor);
    const double held = GetParam().heldRpm;
    const Rotor rotor = HeldTo(model, held);
    EXPECT_EQ(TopSpeedRpm(rotor), held);
    EXPECT_FALSE(ConvertSpeed(rotor, held + 1).ok());
    const auto atHeld = ConvertSpeed(rotor, held);
    const auto modelAtHeld = ConvertSpeed(model, held);
    ASSERT_TRUE(atHeld.ok() && modelAtHeld.ok());
    EXPECT_EQ(atHeld->rcfAtRMaxG, modelAtHeld->rcfAtRMaxG);
    EXPECT_EQ(rotor.maxRcfG, modelAtHeld->rcfAtRMaxG);
    // An RCF above the one the held speed gives at R max is refused, as the speed is.
    EXPECT_FALSE(ConvertRcf(rotor, modelAtHeld->rcfAtRMaxG + 100).ok());
    // The k factor at any speed it may run is the model's at that speed.
    for (const double speed : {held, held / 2}) {
        const auto k = KFactorAt(rotor, speed);
        const auto modelK = KFactorAt(model, speed);
        ASSERT_TRUE(k.ok() && modelK.ok());
        EXPECT_NEAR(k->value, modelK->value, modelK->value * 1e-12) << speed;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, HeldRotor,
                         ::testing::Values(HeldCase{"SW 41Ti", 36000}, HeldCase{"SW 41Ti", 20000},
                                           // 33000 rpm gives 186233.6 x g at R max: the RCF held to is the whole
                                           // number the planner shows for that speed, so the speed itself may run.
                                           HeldCase{"SW 41Ti", 33000},
                                           HeldCase{"Type 70Ti", 60000}));

TEST(HeldRotorSpeed, AtOrAboveItsOwnMaximumLeavesTheRotorAsItIs)
{
    const Rotor& model = CatalogueRotor("SW 41Ti");
    for (const double speed : {model.maxSpeedRpm, model.maxSpeedRpm + 1000, 0.0}) {
        const Rotor rotor = HeldTo(model, speed);
        EXPECT_EQ(rotor.maxSpeedRpm, model.maxSpeedRpm);
        EXPECT_EQ(rotor.maxRcfG, model.maxRcfG);
        EXPECT_EQ(rotor.kFactor, model.kFactor);
    }
}

} // namespace
} // namespace rotaglen::planner
