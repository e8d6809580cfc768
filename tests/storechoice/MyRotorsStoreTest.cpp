// The store a name chooses, and the stamp a window polls, the same through one interface on the
// lab's SQLite file and the facility's PostgreSQL database.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WithPostgres.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilitySchema.h"
#include "storechoice/MyRotorsStore.h"

namespace rotaglen::storechoice {
namespace {

using pgstore::testing::RunSql;

struct NameCase {
    const char* named;
    StoreKind kind;
};

const NameCase kNameCases[] = {
    {"postgresql:///rotaglen?service=facility", StoreKind::Facility},
    {"postgres://db.example/rotaglen", StoreKind::Facility},
    {"PostgreSQL://db.example/rotaglen", StoreKind::Facility},
    {"/home/ana/rotors.sqlite", StoreKind::Lab},
    // A file that happens to be named like a scheme, but as a relative path.
    {"postgresql:/rotors.sqlite", StoreKind::Lab},
    {"host=db.example dbname=rotaglen", StoreKind::Lab},
    {"", StoreKind::Lab},
};

class StoreNamed : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoreNamed, IsOfTheKindItsNameSays)
{
    const auto store = OpenStore(GetParam().named);
    EXPECT_EQ(store->kind(), GetParam().kind);
    if (GetParam().kind == StoreKind::Lab && *GetParam().named != '\0') {
        EXPECT_EQ(store->shown(), GetParam().named);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, StoreNamed, ::testing::ValuesIn(kNameCases));

TEST(StoreNamedTest, APasswordInTheUriIsNeverShown)
{
    const auto store = OpenStore("postgresql://alice:s3cret@db.example/rotaglen");
    EXPECT_EQ(store->shown().find("s3cret"), std::string::npos) << store->shown();
}

MyRotor Minimal(std::string name)
{
    MyRotor rotor;
    rotor.name = std::move(name);
    rotor.maxSpeedRpm = 12000;
    rotor.rMaxMm = 80;
    return rotor;
}

class BothStores : public pgstore::testing::WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto connection = pgstore::Connection::Open(conninfo());
        ASSERT_TRUE(connection) << connection.error().reason;
        ASSERT_TRUE(pgstore::InitStore(connection.value()));
        stores.push_back(LabStore(server().folder() / "lab.sqlite"));
        stores.push_back(OpenStore(facilityUri()));
    }
    std::string facilityUri() const
    {
        return "postgresql:///" + std::string(kDatabase) + "?host=" + server().socketFolder().string() +
               "&user=" + std::string(pgstore::testing::PostgresServer::kSuperuser);
    }

    std::vector<std::unique_ptr<MyRotorsStore>> stores;
};

// A window polls the stamp: a write by another program changes it, a read does not.
TEST_F(BothStores, TheStampChangesWithEveryWriteAndOnlyThen)
{
    for (const auto& store : stores) {
        SCOPED_TRACE(store->shown());
        const auto other = OpenStore(store->shown() == stores[0]->shown() ? store->shown() : facilityUri());
        ASSERT_TRUE(store->add(Minimal("Lab A")));
        const StoreStamp before = store->changeStamp();
        EXPECT_EQ(StampProblem(before), "");
        ASSERT_TRUE(store->read());
        EXPECT_EQ(store->changeStamp(), before);
        ASSERT_TRUE(other->add(Minimal("Lab B")));
        const StoreStamp added = store->changeStamp();
        EXPECT_NE(added, before);
        ASSERT_TRUE(other->remove("Lab B"));
        EXPECT_NE(store->changeStamp(), added);
        // A refused write changes nothing, and the stamp says so.
        const StoreStamp refusedBefore = store->changeStamp();
        EXPECT_FALSE(other->add(Minimal("lab a")));
        EXPECT_EQ(store->changeStamp(), refusedBefore);
    }
}

// A manager with psql changes the rotors without the program: the count sees that too.
TEST_F(BothStores, TheFacilitysStampSeesAChangeMadeWithPsql)
{
    const auto& facility = stores[1];
    const StoreStamp before = facility->changeStamp();
    EXPECT_EQ(StampProblem(before), "");
    AsSuperuser("INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, folded_name) VALUES ('x', 1, 1, 'x')");
    EXPECT_NE(facility->changeStamp(), before);
}

TEST_F(BothStores, ACopyIntoAStoreHoldingRotorsChangesNothing)
{
    for (const auto& store : stores) {
        SCOPED_TRACE(store->shown());
        auto copied = store->addAllToEmpty({Minimal("Lab A"), Minimal("Lab B")});
        ASSERT_TRUE(copied) << copied.error().reason;
        EXPECT_EQ(copied.value(), 2u);
        const auto again = store->addAllToEmpty({Minimal("Lab C")});
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().reason,
                  store->shown() + ": store copy refused: the store already holds rotors; copy only into an "
                                   "empty store");
        EXPECT_EQ(store->rotors().value().size(), 2u);
    }
}

TEST_F(BothStores, ACopyWithARowRefusedAddsNone)
{
    MyRotor bad = Minimal("Lab B");
    bad.maxSpeedRpm = -1;
    for (const auto& store : stores) {
        SCOPED_TRACE(store->shown());
        EXPECT_FALSE(store->addAllToEmpty({Minimal("Lab A"), Minimal("lab c"), Minimal("LAB C")}));
        EXPECT_FALSE(store->addAllToEmpty({Minimal("Lab A"), bad}));
        EXPECT_TRUE(store->rotors().value().empty());
    }
}

// A store of the first format, made before the count of changes: read as it is, written only once
// upgraded, by the role that made it; a second upgrade changes nothing.
TEST_F(BothStores, AFirstFormatFacilityStoreIsReadOnlyUntilUpgraded)
{
    const auto& facility = stores[1];
    ASSERT_TRUE(facility->add(Minimal("Lab A")));
    AsSuperuser("DROP FUNCTION rotaglen.count_change() CASCADE; "
                "DROP TABLE rotaglen.store_changes; UPDATE rotaglen.store_format SET format = 1");
    ASSERT_EQ(facility->rotors().value().size(), 1u);
    const auto refused = facility->add(Minimal("Lab B"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().reason,
              facility->shown() + ": cannot change the facility's rotors: the store is of format 1, and only "
                                  "read until store upgrade brings it to format 4");
    EXPECT_NE(StampProblem(facility->changeStamp()), "");

    auto connection = pgstore::Connection::Open(conninfo());
    ASSERT_TRUE(connection);
    auto upgraded = pgstore::UpgradeStore(connection.value());
    ASSERT_TRUE(upgraded) << upgraded.error().reason;
    EXPECT_EQ(upgraded.value(), pgstore::Upgraded::Upgraded);
    EXPECT_EQ(pgstore::UpgradeStore(connection.value()).value(), pgstore::Upgraded::AlreadyCurrent);
    const StoreStamp before = facility->changeStamp();
    EXPECT_EQ(StampProblem(before), "");
    ASSERT_TRUE(facility->add(Minimal("Lab B")));
    EXPECT_NE(facility->changeStamp(), before);
    EXPECT_EQ(facility->rotors().value().size(), 2u);
}

} // namespace
} // namespace rotaglen::storechoice
