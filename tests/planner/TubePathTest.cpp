#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "planner/KFactor.h"
#include "planner/Particles.h"
#include "planner/TubePath.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::CatalogueRotor;
using testing::MyRotor;

// Worked by hand for Type 45Ti (R min 35.9, R max 103.8 mm) with its 94 ml bottle, 38 mm across
// at 24 degrees: L = 38 / cos 24 = 38 / 0.913545 = 41.5962 mm, centred on 69.85 mm, from 49.0519
// to 90.6481 mm. A 100 nm particle of 1.10 g/ml in water at 4 C (354.6 S) at 45000 rpm
// (omega^2 = 2.22066e7 s^-2): ln(90.6481 / 49.0519) / (354.6e-13 x 2.22066e7) s = 0.614056 /
// 7.8745e-4 s = 779.8 s = 13.0 min, where the k path takes ln(103.8 / 35.9) = 1.06177 for 22.5 min.
TEST(TubePath, WorkedValueAcrossAType45TiBottle)
{
    const Rotor& rotor = CatalogueRotor("Type 45Ti");
    const auto path = TubePathIn(rotor, {38, 24});
    ASSERT_TRUE(path.ok()) << path.error().reason;
    EXPECT_NEAR(path->acrossMm, 41.5962, 1e-4);
    EXPECT_NEAR(path->fromMm, 49.0519, 1e-4);
    EXPECT_NEAR(path->toMm, 90.6481, 1e-4);

    const double s = *SvedbergOf({100, 1.10}, *WaterAt(4));
    const auto across = TubeFiguresOf(rotor, {38, 24}, s, 45000);
    ASSERT_TRUE(across.ok());
    EXPECT_NEAR(across->pelletingMinutes, 13.0, 0.05);
    const auto run = ParticleInRotor(rotor, {100, 1.10}, *WaterAt(4));
    EXPECT_NEAR(run->pelletingMinutes, 22.5, 0.05);

    // The cut-off of a 60 min run shrinks by the square root of the ratio of the two logs:
    // sqrt(0.614056 / 1.06177) = 0.7605, 24 % smaller.
    const auto radial = CutOffDiameterNm(rotor, 45000, 1.10, *WaterAt(4), 60);
    const auto tube = TubeCutOffDiameterNm(rotor, {38, 24}, 45000, 1.10, *WaterAt(4), 60);
    ASSERT_TRUE(radial.ok() && tube.ok());
    EXPECT_NEAR(*tube / *radial, 0.7605, 1e-4);
}

// The paths across the tube that Livshits et al. (Sci. Rep. 5 (2015) 17319, Table 1) give for
// the fixed-angle rotors of the catalogue they treat, from each rotor's tube diameter and angle,
// to the tenth of a millimetre the table prints.
TEST(TubePath, PathsAcrossTheTubeAsPublishedForNamedRotors)
{
    const struct {
        const char* rotor;
        TiltedTube tube;
        double publishedMm;
    } cases[] = {
        {"Type 45Ti", {38, 24}, 41.6},
        {"Type 60Ti", {25, 23.5}, 27.3},
        {"Type 70Ti", {25, 23}, 27.2},
    };
    for (const auto& c : cases) {
        const auto path = TubePathIn(CatalogueRotor(c.rotor), c.tube);
        ASSERT_TRUE(path.ok()) << c.rotor << ": " << path.error().reason;
        EXPECT_NEAR(path->acrossMm, c.publishedMm, 0.05) << c.rotor;
        // Laid through the middle of the tube, between R min and R max.
        const Rotor& rotor = CatalogueRotor(c.rotor);
        EXPECT_NEAR((path->fromMm + path->toMm) / 2, (*rotor.rMinMm + rotor.rMaxMm) / 2, 1e-9) << c.rotor;
    }
}

// Common fixed-angle rotors with the tubes their maker's manuals give: across the tube they pellet
// 1.7 to 2.5 times sooner than the k factor says, their cut-offs 24 to 42 % smaller, as the peers'
// tube model has it.
struct CommonTube {
    const char* rotor;
    TiltedTube tube;
};

TEST(TubePath, CommonFixedAngleRotorsPelletSoonerAcrossTheTube)
{
    const CommonTube tubes[] = {
        {"Type 45Ti", {38, 24}},   // 94 ml bottle, 38 x 102 mm
        {"Type 70Ti", {25, 23}},   // 38.5 ml tube, 25 x 89 mm
        {"Type 50.2Ti", {25, 24}}, // 39 ml tube, 25 x 89 mm
        {"Type 70.1Ti", {16, 23.5}}, // 13.5 ml tube, 16 x 76 mm
    };
    for (const CommonTube& each : tubes) {
        const Rotor& rotor = CatalogueRotor(each.rotor);
        ASSERT_TRUE(KTimeIsUpperBound(rotor)) << each.rotor;
        const auto k = PelletingTime(rotor, 100);
        const auto across = TubeFiguresOf(rotor, each.tube, 100, k->speedRpm);
        ASSERT_TRUE(k.ok() && across.ok()) << each.rotor;
        const double sooner = k->hours * 60 / across->pelletingMinutes;
        EXPECT_GE(sooner, 1.7) << each.rotor;
        EXPECT_LE(sooner, 2.5) << each.rotor;
        const double smaller = 1 - std::sqrt(1 / sooner);
        EXPECT_GE(smaller, 0.235) << each.rotor;
        EXPECT_LE(smaller, 0.42) << each.rotor;
    }
}

struct BadTube {
    const char* name;
    const char* rotor;
    TiltedTube tube;
    const char* reason; // a part of it
    RefusalInput at;    // the box that shows the refusal
};

TEST(TubePath, RefusedWhereNoTubeOfThatRotorCouldBeSo)
{
    const BadTube cases[] = {
        {"NoDiameter", "Type 45Ti", {0, 24}, "diameter must be above 0", RefusalInput::TubeDiameter},
        {"NegativeDiameter", "Type 45Ti", {-3, 24}, "diameter must be above 0", RefusalInput::TubeDiameter},
        {"EndlessDiameter", "Type 45Ti", {INFINITY, 24}, "diameter must be above 0", RefusalInput::TubeDiameter},
        {"NoAngle", "Type 45Ti", {38, 0}, "between 0 and 90 degrees, not 0", RefusalInput::TubeAngle},
        {"RightAngle", "Type 45Ti", {38, 90}, "not 90", RefusalInput::TubeAngle},
        {"NotANumberAngle", "Type 45Ti", {38, NAN}, "between 0 and 90", RefusalInput::TubeAngle},
        {"WiderThanTheSpan",
         "Type 45Ti",
         {67.9, 24},
         "no narrower than Type 45Ti's radial span",
         RefusalInput::TubeDiameter},
        // 50 mm fits the 67.9 mm span, but at 60 degrees its path across is 100 mm.
        {"PathLongerThanTheSpan", "Type 45Ti", {50, 60}, "crossed over 100 mm of radius", RefusalInput::TubeAngle},
        {"SwingingBucket", "SW 41Ti", {14, 20}, "SW 41Ti is a swinging-bucket rotor", RefusalInput::Rotor},
    };
    for (const BadTube& c : cases) {
        const auto path = TubePathIn(CatalogueRotor(c.rotor), c.tube);
        ASSERT_FALSE(path.ok()) << c.name;
        EXPECT_EQ(path.error().input, c.at) << c.name;
        EXPECT_NE(path.error().reason.find(c.reason), std::string::npos) << c.name << ": " << path.error().reason;
        // Every figure worked out across the tube refuses it as its path does, at the same box.
        const Rotor& rotor = CatalogueRotor(c.rotor);
        const auto share = AcrossShare(rotor, c.tube);
        const auto across = TubeFiguresOf(rotor, c.tube, 100, 20000);
        const auto cutOff = TubeCutOffDiameterNm(rotor, c.tube, 20000, 1.1, *WaterAt(4), 60);
        ASSERT_FALSE(share.ok() || across.ok() || cutOff.ok()) << c.name;
        EXPECT_EQ(share.error().input, c.at) << c.name;
        EXPECT_EQ(across.error().input, c.at) << c.name;
        EXPECT_EQ(cutOff.error().input, c.at) << c.name;
    }
    const auto open = TubePathIn(MyRotor({.name = "Open"}), {10, 20});
    ASSERT_FALSE(open.ok());
    EXPECT_NE(open.error().reason.find("R min not known"), std::string::npos) << open.error().reason;
    EXPECT_EQ(open.error().input, RefusalInput::Rotor);
    // A lab's own rotor of no known kind may be a fixed-angle one.
    EXPECT_TRUE(TubePathIn(MyRotor({.name = "Bench", .rMaxMm = 90, .rMinMm = 40}), {20, 30}).ok());
}

TEST(TubePath, TheNoteNamesOnlyFixedAngleRotors)
{
    EXPECT_EQ(UpperBoundNote({&CatalogueRotor("SW 41Ti")}), "");
    const std::string note =
        UpperBoundNote({&CatalogueRotor("Type 45Ti"), &CatalogueRotor("SW 41Ti"), &CatalogueRotor("Type 45Ti")});
    EXPECT_EQ(note.rfind("Type 45Ti is a fixed-angle rotor: its times and cut-offs are upper bounds.", 0), 0u)
        << note;
    EXPECT_NE(note.find("D / cos(angle)"), std::string::npos);
}

// A table of pelleting times names how many of its rows are fixed-angle rotors, once.
TEST(TubePath, TheRowsNoteCountsTheFixedAngleRows)
{
    const Rotor* fixed = &CatalogueRotor("Type 45Ti");
    const Rotor* bucket = &CatalogueRotor("SW 41Ti");
    EXPECT_EQ(UpperBoundRowsNote({bucket, bucket}), "");
    EXPECT_EQ(UpperBoundRowsNote({}), "");
    const std::string two = UpperBoundRowsNote({fixed, bucket, &CatalogueRotor("Type 70Ti")});
    EXPECT_EQ(
        two.rfind("2 of the 3 rows are fixed-angle rotors: their minutes are upper bounds. The k factor", 0),
        0u)
        << two;
    EXPECT_EQ(
        UpperBoundRowsNote({bucket, fixed}).rfind("1 of the 2 rows is a fixed-angle rotor: its minutes", 0),
        0u);
    EXPECT_EQ(UpperBoundRowsNote({fixed}).rfind("The row is a fixed-angle rotor", 0), 0u);

    EXPECT_EQ(UpperBoundShown("21.3 min", *fixed), "21.3 min, an upper bound");
    EXPECT_EQ(UpperBoundShown("21.3 min", *bucket), "21.3 min");
}

} // namespace
} // namespace rotaglen::planner
