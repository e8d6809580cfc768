// The register and run log as the store keeps them: in the file of My rotors, checked on every
// write and read, counted from indexes. Every life rule here is written for the test.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "TempDataHome.h"
#include "rotorstore/RegisterRows.h"
#include "rotorstore/RotorRegister.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::rotorstore {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using testing::TempDataHome;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
const Instant kNow = Instant(D(2026, 6, 1)) + hours(12);

void Sql(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The rows a query gives, each as its columns' texts joined by "|".
std::vector<std::string> Rows(const std::filesystem::path& file, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return rows;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

RegisteredRotor Serial(std::string serial, std::string model = "SW 41Ti")
{
    RegisteredRotor rotor;
    rotor.serial = std::move(serial);
    rotor.model = std::move(model);
    rotor.made = D(2020, 1, 1);
    return rotor;
}

LoggedRun ARun(std::string serial, double rpm = 30000, Instant at = kNow - hours(1))
{
    LoggedRun run;
    run.serial = std::move(serial);
    run.at = at;
    run.user = "ada";
    run.rpm = rpm;
    run.minutes = 60;
    return run;
}

class RotorRegisterTest : public TempDataHome {
protected:
    void SetUp() override
    {
        TempDataHome::SetUp();
        store = RotorRegister(storePath());
    }

    long long Entries() { return std::stoll(Rows(storePath(), "SELECT count(*) FROM log_entry").at(0)); }
    RotorRegister store;
};

TEST_F(RotorRegisterTest, ASerialIsRegisteredOnceUnderItsModelsNameAsThePlannerHasIt)
{
    const auto added = store.add(Serial("06U 1234", "sw41ti"));
    ASSERT_TRUE(added) << added.error().reason;
    EXPECT_EQ(added->model, "SW 41Ti");
    const auto again = store.add(Serial("06u\uff11234"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().problem, Problem::Refused);
    EXPECT_NE(again.error().reason.find("is already registered as \"06U 1234\""), std::string::npos)
        << again.error().reason;
    const auto unknown = store.add(Serial("X-1", "Type 99 Zz"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().input, LogInput::Model);
    const auto read = store.list(kNow);
    ASSERT_TRUE(read) << read.error().reason;
    ASSERT_EQ(read->entries.size(), 1u);
    EXPECT_EQ(read->entries[0].status.maxSpeedInForce, 41000);
    EXPECT_EQ(read->entries[0].status.word, StatusWord::InService);
}

TEST_F(RotorRegisterTest, TheLastRunARuleAllowsIsLoggedAndTheNextRefusedWithNothingWritten)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.setModelRules("SW 41Ti", LifeRules{3, {}, {}, {}, {}}));
    for (int i = 0; i < 3; ++i) {
        const auto logged = store.log(ARun("a 1"), kNow);
        ASSERT_TRUE(logged) << logged.error().reason;
        EXPECT_EQ(logged->serial, "A1");
    }
    const auto fourth = store.log(ARun("A1"), kNow);
    ASSERT_FALSE(fourth);
    EXPECT_EQ(fourth.error().problem, Problem::Refused);
    EXPECT_NE(fourth.error().reason.find("it has had the 3 runs the rules for SW 41Ti allow"), std::string::npos)
        << fourth.error().reason;
    EXPECT_EQ(Entries(), 3);
    const auto shown = store.show("A1", kNow);
    ASSERT_TRUE(shown) << shown.error().reason;
    EXPECT_EQ(shown->status.runs, 3);
    EXPECT_EQ(shown->status.runsLeft, 0);
    EXPECT_TRUE(shown->status.retired);
}

TEST_F(RotorRegisterTest, ASerialsOwnRulesReplaceItsModelsAndDeratingHoldsItsSpeed)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.add(Serial("B2")));
    ASSERT_TRUE(store.setModelRules("SW 41Ti", LifeRules{2, {}, {}, {}, {}}));
    ASSERT_TRUE(store.setSerialRules("B2", LifeRules{{}, {}, {}, {}, {{1, 35000}}}));
    ASSERT_TRUE(store.log(ARun("B2", 41000), kNow));
    const auto derated = store.log(ARun("B2", 36000), kNow);
    ASSERT_FALSE(derated);
    EXPECT_NE(derated.error().reason.find("36000 rpm is above the 35000 rpm in force since run 1 (its own rules)"),
              std::string::npos)
        << derated.error().reason;
    EXPECT_TRUE(store.log(ARun("B2", 35000), kNow));
    EXPECT_TRUE(store.log(ARun("B2", 35000), kNow)) << "the model's 2 runs are not B2's";
    const auto b2 = store.show("B2", kNow);
    ASSERT_TRUE(b2);
    EXPECT_TRUE(b2->ownRules);
    EXPECT_EQ(b2->status.maxSpeedInForce, 35000);
    const auto a1 = store.show("A1", kNow);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->rules.maxRuns, 2);
    const auto refusedRules = store.setSerialRules("A1", LifeRules{{}, {}, {}, {}, {{5, 45000}}});
    ASSERT_FALSE(refusedRules);
    EXPECT_NE(refusedRules.error().reason.find("below the 41000 rpm the model allows"), std::string::npos);
}

TEST_F(RotorRegisterTest, CorrectionsNameARunAndAreThemselvesNeverCorrected)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.setModelRules("SW 41Ti", LifeRules{2, {}, {}, {}, {}}));
    const auto first = store.log(ARun("A1"), kNow);
    const auto second = store.log(ARun("A1"), kNow);
    ASSERT_TRUE(first && second);
    const auto voided = store.correct(Correction{0, second->id, {}, "ada", "logged twice", true, {}, {}}, kNow);
    ASSERT_TRUE(voided) << voided.error().reason;
    const auto changed = store.correct(Correction{0, first->id, {}, "bo", "typed 30000", false, 25000.0, {}}, kNow);
    ASSERT_TRUE(changed) << changed.error().reason;
    const long long entries = Entries();

    struct Bad {
        long long runId;
        bool voids;
        const char* words;
    };
    for (const Bad& bad : {Bad{voided->id, true, "is a correction, not a run"}, Bad{999, true, "there is no run 999"},
                           Bad{second->id, true, "voided already"}}) {
        const auto refused = store.correct(Correction{0, bad.runId, {}, "ada", "why", bad.voids, {}, {}}, kNow);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().input, LogInput::Run);
        EXPECT_NE(refused.error().reason.find(bad.words), std::string::npos) << refused.error().reason;
    }
    EXPECT_EQ(Entries(), entries) << "nothing written by a refused correction";

    const auto shown = store.show("A1", kNow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status.runs, 1) << "a voided run is not counted";
    EXPECT_TRUE(store.log(ARun("A1"), kNow)) << "so the rule allows one more";
    const auto log = store.runs({"A1", {}, {}});
    ASSERT_TRUE(log) << log.error().reason;
    ASSERT_EQ(log->runs.size(), 3u);
    ASSERT_EQ(log->corrections.size(), 2u);
    const auto corrected = Corrected(log->runs, log->corrections);
    EXPECT_EQ(corrected[0].run.rpm, 25000);
    EXPECT_EQ(corrected[0].asLogged.rpm, 30000);
    EXPECT_TRUE(corrected[1].voided);
}

TEST_F(RotorRegisterTest, AnInspectionDueStopsRunsUntilItIsRecorded)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.setModelRules("SW 41Ti", LifeRules{{}, {}, 2, {}, {}}));
    ASSERT_TRUE(store.log(ARun("A1"), kNow));
    ASSERT_TRUE(store.log(ARun("A1"), kNow));
    const auto due = store.log(ARun("A1"), kNow);
    ASSERT_FALSE(due);
    EXPECT_NE(due.error().reason.find("must be inspected before its next run"), std::string::npos);
    const auto future = store.inspected("A1", Inspection{D(2026, 6, 2), "cy", {}}, kNow);
    ASSERT_FALSE(future);
    EXPECT_NE(future.error().reason.find("in the future"), std::string::npos);
    ASSERT_TRUE(store.inspected("A1", Inspection{D(2026, 6, 1), "cy", "no corrosion"}, kNow));
    EXPECT_TRUE(store.log(ARun("A1"), kNow));
    const auto shown = store.show("A1", kNow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->counts.runsSinceInspection, 1);
    EXPECT_EQ(shown->status.inspectionAfterRun, 4);
}

TEST_F(RotorRegisterTest, ACallOnAMissingSerialOfNoStoreCreatesNoStore)
{
    EXPECT_EQ(store.setSerialRules("A1", LifeRules{5, {}, {}, {}, {}}).error().problem, Problem::NoSuchSerial);
    EXPECT_EQ(store.log(ARun("A1"), kNow).error().problem, Problem::NoSuchSerial);
    EXPECT_EQ(store.retire("A1", "why").error().problem, Problem::NoSuchSerial);
    EXPECT_EQ(store.inspected("A1", Inspection{D(2026, 1, 1), "cy", {}}, kNow).error().problem, Problem::NoSuchSerial);
    EXPECT_FALSE(store.correct(Correction{0, 1, {}, "ada", "why", true, {}, {}}, kNow));
    EXPECT_FALSE(std::filesystem::exists(storePath()));
}

TEST_F(RotorRegisterTest, ARetiredSerialTakesNoRun)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.retire("A1", "cracked at the lid"));
    const auto refused = store.log(ARun("A1"), kNow);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().reason.find("is retired (cracked at the lid)"), std::string::npos);
    EXPECT_FALSE(store.retire("A1", "again"));
    const auto unknown = store.log(ARun("Z9"), kNow);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().problem, Problem::NoSuchSerial);
}

// The store as the third format wrote it: the rotors alone.
void MakeThirdFormatStore(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    Sql(file, R"sql(
CREATE TABLE rotor (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    folded_name TEXT NOT NULL UNIQUE,
    max_speed_rpm REAL NOT NULL,
    max_rcf_g REAL,
    r_max_mm REAL NOT NULL,
    r_min_mm REAL,
    r_av_mm REAL,
    tubes TEXT,
    capacity_ml REAL,
    k_factor REAL
, kind TEXT);
INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Bench A', 'bencha', 10000, 158);
PRAGMA application_id = 1383360339;
PRAGMA user_version = 3;
)sql");
}

TEST_F(RotorRegisterTest, AThirdFormatStoreIsReadAsItIsAndGainsTheRegisterByItsFirstWrite)
{
    MakeThirdFormatStore(storePath());
    const auto before = store.list(kNow);
    ASSERT_TRUE(before) << before.error().reason;
    EXPECT_TRUE(before->entries.empty());
    EXPECT_EQ(Rows(storePath(), "PRAGMA user_version").at(0), "3") << "a read changes nothing";
    const auto added = store.add(Serial("L-7", "Bench A"));
    ASSERT_TRUE(added) << added.error().reason;
    EXPECT_EQ(Rows(storePath(), "PRAGMA user_version").at(0), std::to_string(kStoreFormat));
    const auto rotors = RotorStore(storePath()).rotors();
    ASSERT_TRUE(rotors) << rotors.error().reason;
    ASSERT_EQ(rotors->size(), 1u);
    EXPECT_EQ(rotors->front().name, "Bench A");
    const auto shown = store.show("L-7", kNow);
    ASSERT_TRUE(shown) << shown.error().reason;
    EXPECT_EQ(shown->status.maxSpeedInForce, 10000) << "a model of My rotors";

    // Migrated, the schema is a new store's to the byte.
    const std::filesystem::path fresh = home() / "fresh.sqlite";
    ASSERT_TRUE(RotorStore(fresh).add(MyRotor{"X", 1000, std::nullopt, 50}));
    const std::string schema = "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name";
    EXPECT_EQ(Rows(storePath(), schema), Rows(fresh, schema));
}

TEST_F(RotorRegisterTest, EachTablesColumnsAreTheOnesItsOneTableOfColumnsNames)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    for (const RegisterTable* table : RegisterTables()) {
        std::vector<std::string> expected = {"id"};
        for (const std::string_view column : table->columns)
            expected.emplace_back(column);
        EXPECT_EQ(Rows(storePath(), "SELECT name FROM pragma_table_info('" + std::string(table->name) + "')"),
                  expected)
            << table->name;
    }
}

TEST_F(RotorRegisterTest, ASerialsCountsAreReadFromIndexesNotScans)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    for (const std::string_view sql : {kLastRunNumberSql, kVoidsAfterSql, kLastInspectionSql, kSerialByFoldedSql,
                                       kEntryByIdSql, kVoidOfRunSql}) {
        const auto plan = Rows(storePath(), "EXPLAIN QUERY PLAN " + std::string(sql));
        ASSERT_FALSE(plan.empty()) << sql;
        for (const std::string& step : plan) {
            EXPECT_EQ(step.find("SCAN"), std::string::npos) << sql << ": " << step;
            EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << sql << ": " << step;
        }
    }
}

TEST_F(RotorRegisterTest, APlantedTriggerMakesTheStoreUnreadableAndAHandEditedRunIsLeftOut)
{
    ASSERT_TRUE(store.add(Serial("A1")));
    ASSERT_TRUE(store.log(ARun("A1"), kNow));
    ASSERT_TRUE(store.log(ARun("A1"), kNow));
    Sql(storePath(), "UPDATE log_entry SET rpm = -5 WHERE id = 2");
    const auto log = store.runs();
    ASSERT_TRUE(log) << log.error().reason;
    ASSERT_EQ(log->runs.size(), 1u);
    ASSERT_EQ(log->leftOut.size(), 1u);
    EXPECT_NE(log->leftOut[0].reason.find("log entry 2 is left out: the speed"), std::string::npos)
        << log->leftOut[0].reason;
    Sql(storePath(), "CREATE TRIGGER more AFTER INSERT ON log_entry BEGIN DELETE FROM log_entry; END");
    const auto planted = store.log(ARun("A1"), kNow);
    ASSERT_FALSE(planted);
    EXPECT_EQ(planted.error().problem, Problem::StoreUnreadable);
    EXPECT_EQ(Rows(storePath(), "SELECT count(*) FROM log_entry").at(0), "2");
}

} // namespace
} // namespace rotaglen::rotorstore
