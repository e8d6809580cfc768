// What `rotaglen-cli store` does, on a SQLite file and on a real PostgreSQL server: a store made
// once, what it holds summed up, a schema that is not the program's said so and left alone, and a
// copy that would lose rows refused before anything is written.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "WithPostgres.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilitySchema.h"
#include "storechoice/StoreAdmin.h"

namespace rotaglen::storechoice {
namespace {

std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StoreAdmin : public pgstore::testing::WithPostgres {
protected:
    std::filesystem::path lab() const { return server().folder() / "lab.sqlite"; }
    std::string uri() const
    {
        return "postgresql:///" + std::string(kDatabase) + "?host=" + server().socketFolder().string() +
               "&user=" + std::string(pgstore::testing::PostgresServer::kSuperuser);
    }
};

TEST_F(StoreAdmin, ALabFileIsMadeOnceAndSummedUp)
{
    EXPECT_FALSE(CheckStore(lab().string()).value().exists);
    EXPECT_EQ(InitStore(lab().string()).value(), StoreMade::Made);
    EXPECT_EQ(InitStore(lab().string()).value(), StoreMade::AlreadyOne);
    ASSERT_TRUE(LabStore(lab())->add(MyRotor{"Lab A", 12000, {}, 80}));
    const auto summary = CheckStore(lab().string());
    ASSERT_TRUE(summary) << summary.error().reason;
    EXPECT_TRUE(summary->exists);
    EXPECT_EQ(summary->kind, StoreKind::Lab);
    EXPECT_EQ(summary->format, rotorstore::kStoreFormat);
    EXPECT_TRUE(summary->schemaIsOurs);
    EXPECT_EQ(summary->rotors, 1u);
    const auto upgraded = UpgradeStore(lab().string());
    ASSERT_TRUE(upgraded) << upgraded.error().reason;
    EXPECT_EQ(upgraded->from, upgraded->to);
}

TEST_F(StoreAdmin, AnotherProgramsSqliteFileIsSaidNotToBeOursAndLeftAlone)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(lab().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE samples (id INTEGER PRIMARY KEY, tube TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = Bytes(lab());
    const auto summary = CheckStore(lab().string());
    ASSERT_TRUE(summary) << summary.error().reason;
    EXPECT_FALSE(summary->schemaIsOurs);
    EXPECT_NE(summary->schemaProblem.find(lab().string()), std::string::npos) << summary->schemaProblem;
    EXPECT_FALSE(InitStore(lab().string()));
    EXPECT_FALSE(UpgradeStore(lab().string()));
    EXPECT_EQ(Bytes(lab()), before);
}

TEST_F(StoreAdmin, TheFacilitysStoreIsSummedUpAndAChangedTableSaidSo)
{
    EXPECT_EQ(InitStore(uri()).value(), StoreMade::Made);
    EXPECT_EQ(InitStore(uri()).value(), StoreMade::AlreadyOne);
    AsSuperuser("INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, folded_name) VALUES ('Lab N', -5, 80, 'labn')");
    auto summary = CheckStore(uri());
    ASSERT_TRUE(summary) << summary.error().reason;
    EXPECT_EQ(summary->kind, StoreKind::Facility);
    EXPECT_EQ(summary->format, pgstore::kFacilityFormat);
    EXPECT_TRUE(summary->schemaIsOurs) << summary->schemaProblem;
    EXPECT_EQ(summary->rotors, 0u);
    ASSERT_EQ(summary->leftOut.size(), 1u);

    AsSuperuser("ALTER TABLE rotaglen.rotor ADD COLUMN note text");
    summary = CheckStore(uri());
    ASSERT_TRUE(summary) << summary.error().reason;
    EXPECT_FALSE(summary->schemaIsOurs);
    EXPECT_EQ(summary->schemaProblem, "its rotor table's columns are not the ones this program makes");
}

// A row left out is not copied, and would be lost with a store moved by copying: the copy is
// refused before the target is touched, and no file is made.
TEST_F(StoreAdmin, ACopyThatWouldLoseARowIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(InitStore(uri()));
    ASSERT_TRUE(OpenStore(uri())->add(MyRotor{"Lab A", 12000, {}, 80}));
    AsSuperuser("INSERT INTO rotaglen.rotor (name, max_speed_rpm, r_max_mm, folded_name) VALUES ('Lab N', -5, 80, 'labn')");
    const auto copied = CopyStore(uri(), lab().string(), rotorlog::Instant{});
    ASSERT_FALSE(copied);
    EXPECT_TRUE(copied.error().reason.starts_with(OpenStore(uri())->shown() +
                                                   ": store copy refused: 1 row is left out, and would be lost"))
        << copied.error().reason;
    EXPECT_FALSE(std::filesystem::exists(lab()));
}

} // namespace
} // namespace rotaglen::storechoice
