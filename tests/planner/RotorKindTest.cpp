// The kind of each catalogue rotor, read from its maker's name for it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "planner/CatalogueKinds.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;
using testing::MyRotor;

struct KindCase {
    const char* rotor;
    RotorKind kind;
};

// One rotor for each rule, and names the rules must not catch.
const KindCase kKinds[] = {
    {"Type 70Ti", RotorKind::FixedAngle},
    {"SW 41Ti", RotorKind::SwingingBucket},
    {"SW 28.1", RotorKind::SwingingBucket},
    {"VTi 90", RotorKind::Vertical},
    {"NVT 100", RotorKind::NearVertical},
    {"TLA-100", RotorKind::FixedAngle},
    {"TLS-55", RotorKind::SwingingBucket},
    {"TLV-100", RotorKind::Vertical},
    {"TLN-120", RotorKind::NearVertical},
    {"A-100/18", RotorKind::FixedAngle},
    {"S150-AT", RotorKind::FixedAngle},
    {"RP80-AT2 (outer)", RotorKind::FixedAngle},
    {"RP45-A", RotorKind::FixedAngle},
    {"RP120-VT", RotorKind::Vertical},
    {"S55-S", RotorKind::SwingingBucket},
    {"T-890", RotorKind::FixedAngle},
    {"TFT-80.4", RotorKind::FixedAngle},
    {"A-641", RotorKind::FixedAngle},
    {"SS-34", RotorKind::FixedAngle},
    {"SLA-3000", RotorKind::FixedAngle},
    {"GSA", RotorKind::FixedAngle},
    {"GS-3", RotorKind::FixedAngle},
    {"F-28/50", RotorKind::FixedAngle},
    {"SV-288", RotorKind::Vertical},
    {"SH-80", RotorKind::SwingingBucket},
    {"HB-4", RotorKind::SwingingBucket},
    {"HBB-6", RotorKind::SwingingBucket},
    {"H-400", RotorKind::SwingingBucket},
    {"ST-H750/buckets", RotorKind::SwingingBucket},
    {"TZ-28", RotorKind::Unknown}, // zonal
    {"SL-50T", RotorKind::Unknown},
    {"S-20/36", RotorKind::Unknown},
    {"A/S-400", RotorKind::Unknown},
};

TEST(CatalogueKinds, FollowTheMakersNaming)
{
    for (const KindCase& c : kKinds)
        EXPECT_EQ(RotorKindName(CatalogueRotor(c.rotor).kind), RotorKindName(c.kind)) << c.rotor;
}

// Every rotor has the kind its name gives, and only the names no rule reads are unknown.
TEST(CatalogueKinds, EveryRotorHasOneAndTheUnknownAreFew)
{
    std::map<RotorKind, int> counts;
    std::vector<std::string> unknown;
    for (const Rotor& rotor : Catalogue().all()) {
        EXPECT_EQ(rotor.kind, CatalogueRotorKind(rotor.maker, rotor.name)) << rotor.name;
        ++counts[rotor.kind];
        if (rotor.kind == RotorKind::Unknown)
            unknown.push_back(rotor.name);
    }
    EXPECT_EQ(unknown,
              (std::vector<std::string>{"S-20/36", "S-20/20", "S-20/17", "SE-12", "SM-24 (outer)",
                                        "SM-24 (inner)", "TZ-28", "TZ-28/GK", "SL-50T", "SL-250T", "ST-MICRO",
                                        "ST-H50", "SP/X", "A/S-400", "LA/S-400", "SL-50RT"}));
    EXPECT_EQ(counts[RotorKind::Vertical], 10);
    EXPECT_EQ(counts[RotorKind::NearVertical], 6);
}

TEST(CatalogueKinds, ALabsRotorKeepsTheKindItWasGiven)
{
    Rotor own = MyRotor({.name = "SW 99"});
    own.kind = RotorKind::FixedAngle;
    const RotorSet rotors = RotorSet::WithMyRotors({own});
    EXPECT_EQ(rotors.all().back().kind, RotorKind::FixedAngle);
    EXPECT_EQ(CatalogueRotorKind(kMyRotorsMaker, "SW 99"), RotorKind::Unknown);
}

} // namespace
} // namespace rotaglen::planner
