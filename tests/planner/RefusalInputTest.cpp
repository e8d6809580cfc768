// A refusal names the input it is about, so the page and the planner window mark the box the
// figure was typed in. Each case is a bad input of one kind, and the input it must name.

#include <gtest/gtest.h>

#include <functional>

#include "planner/Comparison.h"
#include "planner/Conversions.h"
#include "planner/KFactor.h"
#include "planner/LoadAnswer.h"
#include "planner/ProtocolAnswer.h"
#include "planner/RotorSet.h"
#include "planner/RunAnswers.h"

namespace rotaglen::planner {
namespace {

// One row of the table: a call that must fail, and the input its refusal must carry. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores only, as GoogleTest requires.
struct RefusalInputCase {
    const char* name;
    // Takes the catalogue as an argument so that building the table runs no planner code; the call
    // happens inside the test body. An empty optional means the planner accepted the input, which
    // fails the test.
    std::function<std::optional<Refusal>(const RotorSet&)> refused;
    RefusalInput input;
};

// Drops the type of a successful result, so calls with different answers fit one table. The
// refusal is held in the returned optional itself, so it may outlast the temporary result passed
// in.
template <class T> std::optional<Refusal> RefusalOf(const Result<T>& result)
{
    return result ? std::nullopt : std::optional(result.error());
}

// Dereferences what the search finds without a check, so the name must be one the catalogue has.
// The reference is used only while the set passed in is alive.
const Rotor& Named(const RotorSet& rotors, const char* name) { return *rotors.find(name).rotor; }

// The radius is filled in because Speed carries one; these cases vary the rpm alone.
Speed Rpm(double rpm) { return {Speed::Kind::Rpm, rpm, RadiusKind::Max}; }

// Type 45Ti's pelleting time of a 100 S particle, with a tube of the figures given across it.
std::optional<Refusal> PelletedAcross(const RotorSet& r, const char* rotor, TiltedTube tube)
{
    const Rotor& named = Named(r, rotor);
    // The time is worked out without the tube and dereferenced unchecked, so the rotor must be
    // able to pellet 100 S; the tube comes in only with the answer. Across the radius, a tube
    // tilted from the spin axis measures its diameter over the cosine of the angle: 50 mm at 60
    // degrees is 50 / 0.5 = 100 mm, and at 90 degrees there is no finite width. That is why some
    // cases blame the angle and not the diameter.
    return RefusalOf(PelletAnswer(named, *PelletingTime(named, 100), RadiusKind::Max, tube));
}

// A 100 nm vesicle in Type 45Ti for an hour, with a tube of the figures given across it.
std::optional<Refusal> ParticleAcross(const RotorSet& r, const char* rotor, TiltedTube tube)
{
    const Rotor& named = Named(r, rotor);
    const Particle vesicle{100, 1.1};
    const Medium water = *WaterAt(4);
    // Must succeed before the tube is tried, since the result is dereferenced unchecked. A density
    // of 1.1 g/ml is above water's, so the vesicle does sediment.
    const ParticleRun run = *ParticleInRotor(named, vesicle, water, std::nullopt, 60);
    return RefusalOf(ParticleAnswer(named, vesicle, water, run, tube));
}

// A CsCl sample of 1.7 g/ml in SW 41Ti with the salt's figures given.
std::optional<Refusal> Salted(const RotorSet& r, double density, SaltRun salt)
{
    // The 1.2 stays fixed, so only the sample's density and the salt's figures can cause the
    // refusal. A sample of 1.7 with a saturation density of 1.6 must be blamed on the saturation,
    // while a sample of 0.9 is blamed on its own density.
    return RefusalOf(DerateAnswer(Named(r, "SW 41Ti"), density, 1.2, salt));
}

// Keep the other figures of a new case within limits, or the refusal may name a different input
// from the one meant. The load cases show the distinction: 5 or 7 tubes in 6 places are wrong in
// the tubes, but 0 tubes in 0 places is wrong in the places.
const RefusalInputCase kCases[] = {
    {"RpmAboveTheRotorsMaximum",
     [](const RotorSet& r) { return RefusalOf(ConvertSpeed(Named(r, "SW 41Ti"), 50000)); },
     RefusalInput::Speed},
    {"RcfAboveTheRotorsMaximum",
     [](const RotorSet& r) { return RefusalOf(ConvertRcf(Named(r, "SW 41Ti"), 1e6)); }, RefusalInput::Speed},
    {"NegativeRpm", [](const RotorSet& r) { return RefusalOf(ConvertSpeed(Named(r, "SW 41Ti"), -5)); },
     RefusalInput::Speed},
    {"RadiusOutsideTheRotor",
     [](const RotorSet& r) {
         // SW 41Ti ends at an R max of 153.1 mm, so 200 mm lies outside it, while 20000 rpm is
         // well under its 41000.
         return RefusalOf(ConvertSpeed(Named(r, "SW 41Ti"), 20000, {RadiusKind::Mm, 200}));
     },
     RefusalInput::Radius},
    {"RadiusNoRotorReaches",
     [](const RotorSet& r) {
         return RefusalOf(ConvertSpeed(Named(r, "SW 41Ti"), 20000, {RadiusKind::Mm, 600}));
     },
     RefusalInput::Radius},
    {"AdapterTallerThanTheRadius",
     [](const RotorSet& r) {
         // The third figure is the adapter's height: 70 - 80 leaves -10 mm, and the adapter is to
         // be named, not the radius.
         return RefusalOf(ConvertSpeed(Named(r, "SW 41Ti"), 20000, {RadiusKind::Mm, 70, 80}));
     },
     RefusalInput::Adapter},
    {"DensityAboveTheBound", [](const RotorSet& r) { return RefusalOf(Derate(Named(r, "SW 41Ti"), 5)); },
     RefusalInput::Density},
    {"DensityOfZero", [](const RotorSet& r) { return RefusalOf(Derate(Named(r, "SW 41Ti"), 0)); },
     RefusalInput::Density},
    {"RatedDensityAboveTheBound",
     [](const RotorSet& r) { return RefusalOf(Derate(Named(r, "SW 41Ti"), 1.5, 5)); },
     RefusalInput::RatedDensity},
    {"RunTimeOfMoreThanAYear",
     [](const RotorSet& r) {
         // 1e6 minutes is about 694 days; a year of 365 days has 525600 minutes.
         return RefusalOf(
             TimeAcross(Named(r, "Type 70Ti"), 1e6, Rpm(30000), Named(r, "SW 41Ti"), std::nullopt));
     },
     RefusalInput::Minutes},
    {"GivenRunFasterThanItsRotor",
     [](const RotorSet& r) {
         return RefusalOf(
             TimeAcross(Named(r, "Type 70Ti"), 60, Rpm(90000), Named(r, "SW 41Ti"), std::nullopt));
     },
     RefusalInput::Speed},
    {"PlannedRunFasterThanItsRotor",
     [](const RotorSet& r) {
         // Type 70Ti can run at 60000 rpm but SW 41Ti stops at 41000, so this also shows that the
         // planned speed is held to the second rotor's limit. The box named is the planned run's,
         // not the given run's.
         return RefusalOf(TimeAcross(Named(r, "Type 70Ti"), 60, Rpm(30000), Named(r, "SW 41Ti"), Rpm(60000)));
     },
     RefusalInput::ToSpeed},
    {"GivenRotorWithoutAKFactor",
     [](const RotorSet& r) {
         return RefusalOf(TimeAcross(Named(r, "H-400"), 60, Rpm(3000), Named(r, "SW 41Ti"), std::nullopt));
     },
     RefusalInput::Rotor},
    {"PlannedRotorWithoutAKFactor",
     [](const RotorSet& r) {
         // The same rotor as in the case before, now in second place: the input named follows the
         // rotor's role in the call.
         return RefusalOf(TimeAcross(Named(r, "SW 41Ti"), 60, Rpm(30000), Named(r, "H-400"), std::nullopt));
     },
     RefusalInput::ToRotor},
    {"PelletingFasterThanTheRotor",
     [](const RotorSet& r) { return RefusalOf(PelletingTime(Named(r, "SW 41Ti"), 100, Rpm(50000))); },
     RefusalInput::Speed},
    {"SedimentationCoefficientOfZero",
     [](const RotorSet& r) { return RefusalOf(PelletingTime(Named(r, "SW 41Ti"), 0, std::nullopt)); },
     RefusalInput::Particle},
    {"PelletedAcrossATubeOfNoDiameter",
     [](const RotorSet& r) { return PelletedAcross(r, "Type 45Ti", {0, 24}); }, RefusalInput::TubeDiameter},
    {"PelletedAcrossATubeWiderThanTheSpan",
     [](const RotorSet& r) { return PelletedAcross(r, "Type 45Ti", {67.9, 24}); }, RefusalInput::TubeDiameter},
    {"PelletedAcrossATubeAtARightAngle",
     [](const RotorSet& r) { return PelletedAcross(r, "Type 45Ti", {38, 90}); }, RefusalInput::TubeAngle},
    {"PelletedAcrossATubeTooSteepForTheSpan",
     [](const RotorSet& r) { return PelletedAcross(r, "Type 45Ti", {50, 60}); }, RefusalInput::TubeAngle},
    {"PelletedAcrossASwingingBucket",
     [](const RotorSet& r) { return PelletedAcross(r, "SW 41Ti", {14, 20}); }, RefusalInput::Rotor},
    {"ParticleAcrossATubeOfNoDiameter",
     [](const RotorSet& r) { return ParticleAcross(r, "Type 45Ti", {-3, 24}); }, RefusalInput::TubeDiameter},
    {"ParticleAcrossATubeTooSteepForTheSpan",
     [](const RotorSet& r) { return ParticleAcross(r, "Type 45Ti", {50, 60}); }, RefusalInput::TubeAngle},
    {"ParticleAcrossASwingingBucket",
     [](const RotorSet& r) { return ParticleAcross(r, "SW 41Ti", {14, 20}); }, RefusalInput::Rotor},
    // The manual's "x 10^9" left off.
    {"SaltBetaWithoutItsPowerOfTen",
     [](const RotorSet& r) { return Salted(r, 1.7, {Salt::CsCl, 1.19, 1.9, std::nullopt}); }, RefusalInput::Beta},
    {"SaltMeniscusBeyondRMax",
     [](const RotorSet& r) { return Salted(r, 1.7, {Salt::CsCl, 1.19e9, 1.9, 500}); }, RefusalInput::Meniscus},
    {"SaltSampleLighterThanWater",
     [](const RotorSet& r) { return Salted(r, 0.9, {Salt::CsCl, 1.19e9, 1.9, std::nullopt}); },
     RefusalInput::Density},
    {"SaltSampleAtSaturation",
     [](const RotorSet& r) { return Salted(r, 1.7, {Salt::CsCl, 1.19e9, 1.6, std::nullopt}); },
     RefusalInput::SaturationDensity},
    {"ProtocolParticleNoDenserThanWater",
     [](const RotorSet& r) {
         // The row itself is valid, so the refusal comes from the conversion: particles of 0.9
         // g/ml are lighter than water and would float instead of pelleting.
         const ProtocolFile file = ReadProtocol("rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,30000,,,60,x\n", r);
         return RefusalOf(ProtocolAnswer(file.steps, {&Named(r, "SW 28")}, 0.9, *WaterAt(4)));
     },
     RefusalInput::Particle},
    {"CompareWithinATimeForAJobWithoutMinutes",
     [](const RotorSet& r) { return RefusalOf(Compare(r, {.rcfG = 1000, .withinMinutes = 30})); },
     RefusalInput::Within},
    {"CompareWithinANegativeTime",
     [](const RotorSet& r) { return RefusalOf(Compare(r, {.svedberg = 100, .withinMinutes = -1})); },
     RefusalInput::Within},
    {"LoadOfACountThatDoesNotBalance",
     [](const RotorSet&) { return RefusalOf(BalancedLoadAnswer("SW 41Ti", 6, 5)); }, RefusalInput::Tubes},
    {"LoadOfMoreTubesThanPlaces",
     [](const RotorSet&) { return RefusalOf(BalancedLoadAnswer("SW 41Ti", 6, 7)); }, RefusalInput::Tubes},
    {"LoadOfFewerThanNoTubes",
     [](const RotorSet&) { return RefusalOf(BalancedLoadAnswer("SW 41Ti", 6, -1)); }, RefusalInput::Tubes},
    {"LoadInARotorOfNoPlaces",
     [](const RotorSet&) { return RefusalOf(BalancedLoadAnswer("SW 41Ti", 0, 0)); }, RefusalInput::Places},
};

class RefusalInputTest : public ::testing::TestWithParam<RefusalInputCase> {};

TEST_P(RefusalInputTest, NamesTheInputItIsAbout)
{
    // Has to stay alive through the call below, which works on references to its rotors.
    const RotorSet rotors = RotorSet::Catalogue();
    const std::optional<Refusal> refused = GetParam().refused(rotors);
    // Stops the test here when nothing was refused, because the next line dereferences the
    // optional.
    ASSERT_TRUE(refused) << GetParam().name << " was not refused";
    // Compares the input only; the reason is printed on a mismatch to show which refusal came
    // instead.
    EXPECT_EQ(refused->input, GetParam().input) << refused->reason;
}

INSTANTIATE_TEST_SUITE_P(BadInputs, RefusalInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::planner
