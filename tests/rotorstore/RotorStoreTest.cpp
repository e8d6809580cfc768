// The store of the lab's rotors: adds, edits and removes that change exactly what they say or
// nothing, imports all or none, and files it must not touch left byte for byte as they were.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "planner/Comparison.h"
#include "planner/RotorSet.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::rotorstore {
namespace {

using testing::TempDataHome;

std::vector<std::string> Names(const RotorStore& store)
{
    const auto rotors = store.rotors();
    EXPECT_TRUE(rotors.ok()) << rotors.error().reason;
    std::vector<std::string> names;
    if (rotors)
        for (const auto& rotor : *rotors)
            names.push_back(rotor.name);
    return names;
}

MyRotor Simple(std::string name, double speedRpm = 10000, double rMaxMm = 158)
{
    return MyRotor{std::move(name), speedRpm, std::nullopt, rMaxMm};
}

void Sql(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class RotorStoreTest : public TempDataHome {};

TEST_F(RotorStoreTest, NoStoreYetIsNoRotorsAndOnlyAnAddCreatesIt)
{
    RotorStore store;
    EXPECT_EQ(store.path(), storePath()) << "found under $XDG_DATA_HOME/rotaglen/";
    const auto rotors = store.rotors();
    ASSERT_TRUE(rotors.ok()) << rotors.error().reason;
    EXPECT_TRUE(rotors->empty());
    EXPECT_FALSE(store.changeStamp().exists);
    EXPECT_EQ(store.remove("Bench A").error().problem, Problem::NoSuchRotor);
    EXPECT_EQ(store.edit("Bench A", Simple("Bench B")).error().problem, Problem::NoSuchRotor);
    const auto exported = store.exportCsv();
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(*exported, RotorsCsv({}));
    EXPECT_FALSE(store.add(Simple("Bench A", -1)).ok());
    EXPECT_FALSE(store.importCsv("rotor,max_speed,r_max\r\nBench A,fast,158\r\n").ok());
    EXPECT_FALSE(std::filesystem::exists(storeFolder()))
        << "reading, removing, editing or a refused add created something";

    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    EXPECT_TRUE(std::filesystem::is_regular_file(storePath()));
    EXPECT_EQ(Names(store), std::vector<std::string>{"Bench A"});
}

TEST_F(RotorStoreTest, TheStoreLivesUnderXdgDataHomeElseUnderTheHomeFolder)
{
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string fromPasswd = std::string(user->pw_dir) + "/.local/share/rotaglen/rotors.sqlite";
    const struct {
        const char* xdgDataHome; // nullptr: not set
        const char* home;
        const char* expected;
    } cases[] = {
        // A relative HOME is passed over as a relative XDG_DATA_HOME is, for the user's own home.
        {nullptr, "lab", fromPasswd.c_str()},
        {"data", ".", fromPasswd.c_str()},
        {"/data/lab", "/home/ana", "/data/lab/rotaglen/rotors.sqlite"},
        {nullptr, "/home/ana", "/home/ana/.local/share/rotaglen/rotors.sqlite"},
        {"", "/home/ana", "/home/ana/.local/share/rotaglen/rotors.sqlite"},
        // A relative XDG_DATA_HOME is to be ignored: it would put the store wherever the tool was run.
        {"data", "/home/ana", "/home/ana/.local/share/rotaglen/rotors.sqlite"},
    };
    for (const auto& c : cases) {
        if (c.xdgDataHome)
            ::setenv("XDG_DATA_HOME", c.xdgDataHome, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(RotorStore::DefaultPath(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME " << (c.xdgDataHome ? c.xdgDataHome : "unset");
    }
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(RotorStoreTest, TheFirstAddCreatesTheFolderAndFileWithTheUsersUmask)
{
    using std::filesystem::perms;
    struct UmaskCase {
        mode_t umask;
        perms folder, file;
    };
    // 002 is where SQLite's own 0644 would differ: a group that shares the store must keep writing it.
    const UmaskCase cases[] = {
        {022, perms(0755), perms(0644)}, {002, perms(0775), perms(0664)}, {077, perms(0700), perms(0600)}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(storeFolder());
        const mode_t previous = ::umask(c.umask);
        const auto added = RotorStore().add(Simple("Bench A"));
        ::umask(previous);
        ASSERT_TRUE(added.ok()) << added.error().reason;
        EXPECT_EQ(std::filesystem::status(storeFolder()).permissions(), c.folder) << "umask " << c.umask;
        EXPECT_EQ(std::filesystem::status(storePath()).permissions(), c.file) << "umask " << c.umask;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(storeFolder()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"rotors.sqlite"}) << "nothing left beside the store";
    }
}

// The first write makes the store in the file it created empty: a reader in between, or after a
// writer killed before its first commit, sees a store of no rotors, never a half-made one.
TEST_F(RotorStoreTest, AStoreLeftEmptyBeforeItsFirstCommitReadsAsNoRotors)
{
    Write(storePath(), "");
    RotorStore store;
    const ChangeStamp empty = store.changeStamp();
    EXPECT_TRUE(empty.exists);
    EXPECT_TRUE(empty.problem.empty()) << empty.problem;
    EXPECT_TRUE(store.named("Bench A").ok());
    EXPECT_TRUE(store.readable().ok());
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    EXPECT_NE(store.changeStamp(), empty);
}

TEST_F(RotorStoreTest, AnEmptyFileIsAStoreWithNoRotorsYet)
{
    Write(storePath(), "");
    RotorStore store;
    EXPECT_TRUE(Names(store).empty());
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    EXPECT_EQ(Names(store), std::vector<std::string>{"Bench A"});
}

struct AddCase {
    const char* name;
    MyRotor rotor;
    std::optional<Field> refused;
    const char* reasonPart = "";
    const char* keptAs = ""; // the name as kept, when kept
};

// Listed by ctest and gtest by its name rather than as the bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

const AddCase kAddCases[] = {
    {"Minimal", Simple("Bench B"), std::nullopt, "", "Bench B"},
    {"BlanksAroundTheNameDropped", Simple("  Bench B \t"), std::nullopt, "", "Bench B"},
    {"AllFigures",
     {"Bench B", 10000, 17000.0, 158, 50.0, 100.0, std::string("6 x 500"), 3000.0, 2000.0},
     std::nullopt,
     "",
     "Bench B"},
    {"NameTakenExactly", Simple("Bench A"), Field::Name, "a rotor named \"Bench A\" is already in My rotors"},
    {"NameTakenIgnoringCase", Simple("BENCH a"), Field::Name, "already in My rotors"},
    {"NameTakenIgnoringBlanks", Simple("Ben chA"), Field::Name, "already in My rotors"},
    {"CatalogueName", Simple("type 70ti"), Field::Name, "catalogue's Type 70Ti"},
    {"NoName", Simple(""), Field::Name, "needs a name"},
    {"ZeroSpeed", Simple("Bench B", 0), Field::MaxSpeed, "above 0"},
    {"InfiniteRadius", Simple("Bench B", 10000, 1.0 / 0.0), Field::RMax, "above 0, not infinite"},
    {"RAvNotBelowRMax",
     {"Bench B", 10000, std::nullopt, 158, std::nullopt, 158.0},
     Field::RAv,
     "below R max"},
    {"MaxRcfTypo",
     {"Bench B", 10000, 176486.0, 158},
     Field::MaxRcf,
     "max RCF 176486 x g is more than 1 % above the 17649 x g that 10000 rpm at R max 158 mm give"},
};

class RotorStoreAddTest : public TempDataHome, public ::testing::WithParamInterface<AddCase> {};

TEST_P(RotorStoreAddTest, KeepsTheRotorOrRefusesItChangingNothing)
{
    const AddCase& c = GetParam();
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    const auto before = store.rotors().value();
    const ChangeStamp stampBefore = store.changeStamp();

    const auto added = store.add(c.rotor);
    if (!c.refused) {
        ASSERT_TRUE(added.ok()) << added.error().reason;
        const auto after = store.rotors().value();
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0], before[0]);
        MyRotor expected = c.rotor;
        expected.name = c.keptAs;
        EXPECT_EQ(after[1], expected) << "kept as given, in the order added";
        EXPECT_NE(store.changeStamp(), stampBefore);
        return;
    }
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().problem, Problem::BadRotor);
    EXPECT_EQ(added.error().field, c.refused);
    EXPECT_NE(added.error().reason.find(c.reasonPart), std::string::npos) << added.error().reason;
    EXPECT_EQ(store.rotors().value(), before);
    EXPECT_EQ(store.changeStamp(), stampBefore) << "a refused add wrote to the store";
}

INSTANTIATE_TEST_SUITE_P(Adds, RotorStoreAddTest, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotorStoreTest, EditReplacesTheRotorInItsPlaceOrChangesNothing)
{
    RotorStore store;
    for (const char* name : {"Bench A", "Bench B", "Bench C"})
        ASSERT_TRUE(store.add(Simple(name)).ok());

    const MyRotor faster{"Bench B", 12000, 20000.0, 158, 40.0, 90.0, std::string("4 x 250"), 1000.0, 900.0};
    ASSERT_TRUE(store.edit("bench b", faster).ok());
    auto rotors = store.rotors().value();
    EXPECT_EQ(rotors[1], faster) << "found ignoring case, kept in its place";

    ASSERT_TRUE(store.edit("Bench B", Simple("BENCH B")).ok()) << "its own name in another case";
    ASSERT_TRUE(store.edit("BENCH B", Simple("Spare rotor")).ok());
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Spare rotor", "Bench C"}));

    const auto before = store.rotors().value();
    const struct {
        const char* name;
        const char* editing;
        MyRotor changed;
        Problem problem;
        std::optional<Field> field;
    } refusals[] = {
        {"RenamedOntoAnother", "Spare rotor", Simple("bench c"), Problem::BadRotor, Field::Name},
        {"RenamedOntoTheCatalogue", "Spare rotor", Simple("SW41Ti"), Problem::BadRotor, Field::Name},
        {"BadFigure", "Spare rotor", Simple("Spare rotor", -1), Problem::BadRotor, Field::MaxSpeed},
        {"NoSuchRotor", "Bench Z", Simple("Bench Z"), Problem::NoSuchRotor, std::nullopt},
    };
    for (const auto& r : refusals) {
        const auto edited = store.edit(r.editing, r.changed);
        ASSERT_FALSE(edited.ok()) << r.name;
        EXPECT_EQ(edited.error().problem, r.problem) << r.name;
        EXPECT_EQ(edited.error().field, r.field) << r.name << ": " << edited.error().reason;
        EXPECT_EQ(store.rotors().value(), before) << r.name;
    }
}

TEST_F(RotorStoreTest, RemoveTakesOutOneRotorFoundIgnoringCaseAndBlanks)
{
    RotorStore store;
    for (const char* name : {"Bench A", "Bench B", "Bench C"})
        ASSERT_TRUE(store.add(Simple(name)).ok());
    ASSERT_TRUE(store.remove("benchb").ok());
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Bench C"}));
    const auto again = store.remove("Bench B");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().problem, Problem::NoSuchRotor);
    EXPECT_NE(again.error().reason.find("no rotor named \"Bench B\""), std::string::npos);
    ASSERT_TRUE(store.add(Simple("Bench B")).ok()) << "a removed name is free again";
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Bench C", "Bench B"}));
}

TEST_F(RotorStoreTest, ImportAddsEveryRowOrNone)
{
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    const std::string header = "rotor,max_speed,r_max,tubes\r\n";
    const std::string good = "Import 1,10000,158,6 x 50\r\nImport 2,20000,100,\r\n";

    const struct {
        const char* name;
        std::string csv;
        std::size_t row;
        std::optional<Field> field;
    } refusals[] = {
        {"NameInTheStore", header + good + "BENCH A,10000,158,\r\n", 4, Field::Name},
        {"BadFigureInTheLastRow", header + good + "Import 3,10000,-158,\r\n", 4, Field::RMax},
        {"BadFirstRow", header + "Import 0,fast,158,\r\n" + good, 2, Field::MaxSpeed},
        {"BrokenQuoting", header + good + "\"Import 3,10000,158,\r\n", 4, std::nullopt},
    };
    for (const auto& r : refusals) {
        const ChangeStamp before = store.changeStamp();
        const auto imported = store.importCsv(r.csv);
        ASSERT_FALSE(imported.ok()) << r.name;
        EXPECT_EQ(imported.error().problem, Problem::BadRotor) << r.name;
        EXPECT_EQ(imported.error().row, r.row) << r.name << ": " << imported.error().reason;
        EXPECT_TRUE(imported.error().reason.starts_with("row " + std::to_string(r.row) + ": "))
            << imported.error().reason;
        EXPECT_EQ(imported.error().field, r.field) << r.name;
        EXPECT_EQ(Names(store), std::vector<std::string>{"Bench A"}) << r.name << ": rows were kept";
        EXPECT_EQ(store.changeStamp(), before) << r.name;
    }

    const auto imported = store.importCsv(header + good);
    ASSERT_TRUE(imported.ok()) << imported.error().reason;
    EXPECT_EQ(*imported, 2u);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Import 1", "Import 2"}));
    EXPECT_EQ(store.rotors().value()[1].tubes, std::optional<std::string>("6 x 50"));
}

TEST_F(RotorStoreTest, ExportThenImportGivesTheSameRotors)
{
    RotorStore store;
    const std::vector<MyRotor> rotors = {
        {"Lab JA-10", 10000, 17000.0, 158, 50.0, 100.5, std::string("6 x 500"), 3000.0, 2000.5},
        Simple("Bare"),
        {"Quotes \"and\", commas", 12345.6789, std::nullopt, 0.1 + 0.2, std::nullopt, 0.2,
         std::string("a,\"b\"")},
    };
    for (const auto& rotor : rotors)
        ASSERT_TRUE(store.add(rotor).ok());
    const auto csv = store.exportCsv();
    ASSERT_TRUE(csv.ok());

    RotorStore other(home() / "elsewhere" / "rotors.sqlite");
    const auto imported = other.importCsv(*csv);
    ASSERT_TRUE(imported.ok()) << imported.error().reason;
    EXPECT_EQ(other.rotors().value(), rotors);
    EXPECT_EQ(other.exportCsv().value(), *csv);
}

TEST_F(RotorStoreTest, TheChangeStampMovesWithEveryWriteAndOnlyThen)
{
    RotorStore window;
    const ChangeStamp none = window.changeStamp();
    ASSERT_TRUE(RotorStore().add(Simple("Bench A")).ok()) << "another writer";
    const ChangeStamp one = window.changeStamp();
    EXPECT_NE(one, none);
    EXPECT_TRUE(one.problem.empty()) << one.problem;
    EXPECT_EQ(window.changeStamp(), one) << "nothing changed, nothing to reload";
    (void)window.rotors();
    EXPECT_EQ(window.changeStamp(), one) << "reading is no change";

    const std::string command = std::string(ROTORSTORE_WRITER) + " Other 1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "another process";
    const ChangeStamp two = window.changeStamp();
    EXPECT_NE(two, one);

    ASSERT_TRUE(RotorStore().remove("Bench A").ok());
    const ChangeStamp three = window.changeStamp();
    EXPECT_NE(three, two);

    // The user moves the store away and another program starts a new one with as many changes.
    std::filesystem::rename(storePath(), home() / "moved.sqlite");
    for (const char* name : {"X1", "X2"})
        ASSERT_TRUE(RotorStore().add(Simple(name)).ok());
    ASSERT_TRUE(RotorStore().remove("X2").ok());
    EXPECT_NE(window.changeStamp(), three) << "a replaced file is a change";

    Write(storePath(), "not a store");
    EXPECT_FALSE(window.changeStamp().problem.empty());
}

TEST_F(RotorStoreTest, ThePlannerGetsTheLabsRotorsOrTheCatalogueAloneWithTheReason)
{
    const std::size_t catalogueSize = planner::RotorSet::Catalogue().all().size();
    RotorStore store;
    const auto none = LoadPlannerRotors(store);
    EXPECT_FALSE(none.storeProblem.has_value()) << "no store yet is no problem";
    EXPECT_EQ(none.rotors.all().size(), catalogueSize);

    ASSERT_TRUE(store.add({"Bench A", 10000, 9000.0, 158}).ok());
    const auto mine = LoadPlannerRotors(store);
    ASSERT_EQ(mine.rotors.all().size(), catalogueSize + 1);
    EXPECT_EQ(mine.rotors.all().back().name, "Bench A");
    EXPECT_EQ(mine.rotors.all().back().maker, "My rotors");
    const auto found = mine.rotors.find("bencha");
    ASSERT_NE(found.rotor, nullptr);
    EXPECT_EQ(found.rotor->maxRcfG, 9000);

    Write(storePath(), "garbage");
    const auto broken = LoadPlannerRotors(store);
    ASSERT_TRUE(broken.storeProblem.has_value());
    EXPECT_EQ(broken.storeProblem->problem, Problem::StoreUnreadable);
    EXPECT_EQ(broken.rotors.all().size(), catalogueSize) << "the catalogue keeps working";
}

struct BadStoreCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reasonPart;
    bool unreadable = false; // the store made is then taken every permission
};

// Listed by ctest and gtest by its name rather than as the bytes of the struct.
void PrintTo(const BadStoreCase& c, std::ostream* out) { *out << c.name; }

void MakeStoreWithOneRotor(const std::filesystem::path& file)
{
    ASSERT_TRUE(RotorStore(file).add(Simple("Bench A")).ok());
}

const BadStoreCase kBadStores[] = {
    {"GarbageBytes",
     [](const auto& file) { TempDataHome::Write(file, std::string(4096, '\x5a') + "rotors? no"); },
     "not a rotor store"},
    {"TruncatedHeader", [](const auto& file) { TempDataHome::Write(file, "SQLite format 3"); },
     "not a rotor store"},
    {"NewerFormat",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "PRAGMA user_version = 5");
     },
     "written by a newer Rotaglen (store format 5; this one reads up to 4)"},
    {"AnotherProgramsDatabase", [](const auto& file) { Sql(file, "CREATE TABLE notes (text TEXT)"); },
     "another program's database"},
    {"RotorsTableGone",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "DROP TABLE rotor");
     },
     "tables are not the ones this program made"},
    // Planted code: a trigger that multiplies every speed added by ten, or deletes the lab's rotors,
    // would run on the next write; a view could stand in for the table.
    {"TriggerPlanted",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "CREATE TRIGGER t AFTER INSERT ON rotor BEGIN UPDATE rotor SET max_speed_rpm = "
                   "max_speed_rpm * 10 WHERE id = new.id; END");
     },
     "tables are not the ones this program made"},
    {"DeletingTriggerPlanted",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "CREATE TRIGGER t BEFORE UPDATE ON rotor BEGIN DELETE FROM rotor; END");
     },
     "tables are not the ones this program made"},
    {"ViewPlanted",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "CREATE VIEW fast AS SELECT * FROM rotor");
     },
     "tables are not the ones this program made"},
    {"RotorTableReplacedByAView",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "ALTER TABLE rotor RENAME TO kept; CREATE VIEW rotor AS SELECT * FROM kept");
     },
     "tables are not the ones this program made"},
    {"IndexAdded",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "CREATE INDEX speeds ON rotor (max_speed_rpm)");
     },
     "tables are not the ones this program made"},
    {"ColumnAdded",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "ALTER TABLE rotor ADD COLUMN colour TEXT");
     },
     "tables are not the ones this program made"},
    {"FirstFormatMarkedOnASecondFormatSchema",
     [](const auto& file) {
         MakeStoreWithOneRotor(file);
         Sql(file, "PRAGMA user_version = 1");
     },
     "tables are not the ones this program made"},
    {"NoReadPermission", MakeStoreWithOneRotor, "no permission to read it", true},
};

class BadStoreTest : public TempDataHome, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadStoreTest, IsReportedNamingTheFileAndNeverWritten)
{
    const BadStoreCase& c = GetParam();
    if (c.unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads and writes any file whatever its permissions";
    std::filesystem::create_directories(storeFolder());
    c.make(storePath());
    const std::string bytes = Bytes(storePath());
    const auto modified = std::filesystem::last_write_time(storePath());
    if (c.unreadable)
        std::filesystem::permissions(storePath(), std::filesystem::perms::none);

    RotorStore store;
    const auto rotors = store.rotors();
    ASSERT_FALSE(rotors.ok());
    const Failure& failure = rotors.error();
    EXPECT_EQ(failure.problem, Problem::StoreUnreadable);
    EXPECT_TRUE(failure.reason.starts_with(storePath().string() + ": ")) << failure.reason;
    EXPECT_NE(failure.reason.find(c.reasonPart), std::string::npos) << failure.reason;
    EXPECT_EQ(failure.reason.find('\n'), std::string::npos);

    const std::pair<const char*, Status> writes[] = {
        {"add", store.add(Simple("Bench B"))},
        {"edit", store.edit("Bench A", Simple("Bench B"))},
        {"remove", store.remove("Bench A")},
    };
    for (const auto& [what, written] : writes) {
        ASSERT_FALSE(written.ok()) << what;
        EXPECT_EQ(written.error().problem, Problem::StoreUnreadable) << what;
        EXPECT_EQ(written.error().reason, failure.reason) << what;
    }
    const auto imported = store.importCsv("rotor,max_speed,r_max\r\nBench B,10000,158\r\n");
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().problem, Problem::StoreUnreadable);
    EXPECT_FALSE(store.exportCsv().ok());

    std::filesystem::permissions(storePath(), std::filesystem::perms(0644));
    EXPECT_TRUE(Bytes(storePath()) == bytes) << "the file was written";
    EXPECT_EQ(std::filesystem::last_write_time(storePath()), modified);
    EXPECT_FALSE(std::filesystem::exists(storePath().string() + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreTest, ::testing::ValuesIn(kBadStores),
                         [](const auto& info) { return std::string(info.param.name); });

// The store as the first release wrote it, word for word, with two rotors in it.
void MakeFirstFormatStore(const std::filesystem::path& file)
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
);
CREATE TABLE change_count (changes INTEGER NOT NULL);
INSERT INTO change_count (changes) VALUES (2);
INSERT INTO rotor (name, folded_name, max_speed_rpm, max_rcf_g, r_max_mm, r_min_mm, tubes)
    VALUES ('Bench A', 'bencha', 10000, 9000, 158, 50, '6 x 500'),
           ('Café B', 'caféb', 20000, NULL, 100, NULL, NULL);
PRAGMA application_id = 1383360339;
PRAGMA user_version = 1;
)sql");
}

std::string Schema(const std::filesystem::path& file)
{
    std::string schema;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, ifnull(sql, '') FROM sqlite_schema ORDER BY name", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column)
            schema +=
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column)) + std::string("|");
        schema += "\n";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return schema;
}

long long UserVersion(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const long long version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return version;
}

TEST_F(RotorStoreTest, AFirstFormatStoreIsReadAsItIsAndBroughtUpToDateByTheFirstWrite)
{
    MakeFirstFormatStore(storePath());
    const std::string before = Bytes(storePath());
    RotorStore store;
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Caf\u00e9 B"}));
    EXPECT_TRUE(Bytes(storePath()) == before) << "a read changed the file";

    ASSERT_TRUE(store.add(Simple("Bench C")).ok());
    EXPECT_EQ(UserVersion(storePath()), kStoreFormat);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Caf\u00e9 B", "Bench C"}));
    const auto rotors = store.rotors();
    ASSERT_TRUE(rotors.ok());
    EXPECT_EQ((*rotors)[0],
              (MyRotor{"Bench A", 10000, 9000.0, 158, 50.0, std::nullopt, std::string("6 x 500")}));
    // Found by the names as they are compared now: the decomposed accent is the composed one.
    EXPECT_TRUE(
        store.edit("cafe\u0301 b", [](MyRotor& r) { r.kind = planner::RotorKind::FixedAngle; }).ok());
    EXPECT_EQ((*store.rotors())[1].kind, planner::RotorKind::FixedAngle);

    const std::filesystem::path fresh = home() / "fresh.sqlite";
    ASSERT_TRUE(RotorStore(fresh).add(Simple("Bench A")).ok());
    EXPECT_EQ(Schema(storePath()), Schema(fresh)) << "a store brought up to date holds a new store's schema";
}

TEST_F(RotorStoreTest, AFirstFormatStoreIsLeftAsItWasWhenItsFirstWriteFails)
{
    MakeFirstFormatStore(storePath());
    const std::string before = Bytes(storePath());
    RotorStore store;
    EXPECT_FALSE(store.add(Simple("Bench A")).ok()) << "the name is taken";
    EXPECT_TRUE(Bytes(storePath()) == before) << "the refused write left the file brought up to date";
    EXPECT_EQ(UserVersion(storePath()), 1);
}

TEST_F(RotorStoreTest, AFirstFormatStoreWithTwoLookAlikeNamesKeepsBothRowsAndUsesTheFirst)
{
    MakeFirstFormatStore(storePath());
    Sql(storePath(), "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) "
                     "VALUES ('Cafe\u0301 B', 'cafe\u0301b', 1000, 50)");
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench C")).ok());
    const auto read = store.read();
    ASSERT_TRUE(read.ok()) << read.error().reason;
    EXPECT_EQ(read->rotors.size(), 3u);
    ASSERT_EQ(read->leftOut.size(), 1u);
    EXPECT_EQ(read->leftOut[0].id, 3);
    EXPECT_NE(read->leftOut[0].reason.find("its name is rotor 2's"), std::string::npos)
        << read->leftOut[0].reason;
}

struct BadRowCase {
    const char* name;
    const char* values; // name, max_speed_rpm, max_rcf_g, r_max_mm, tubes, kind, folded_name
    const char* reasonPart;
};

void PrintTo(const BadRowCase& c, std::ostream* out) { *out << c.name; }

const BadRowCase kBadRows[] = {
    {"NegativeMaxSpeed", "'Lab C', -25000, NULL, 80, NULL, NULL, 'labc'",
     "max speed must be a number above 0"},
    {"NegativeMaxRcf", "'Lab C', 25000, -5, 80, NULL, NULL, 'labc'", "max RCF must be a number above 0"},
    {"RMaxZero", "'Lab C', 25000, NULL, 0, NULL, NULL, 'labc'", "R max must be a number above 0"},
    {"FigureAsWords", "'Lab C', 25000, NULL, 'far', NULL, NULL, 'labc'", "missing or is not one"},
    {"NameAsBytes", "x'4c616243', 25000, NULL, 80, NULL, NULL, 'labc'", "missing or is not one"},
    {"NameWithTerminalCodes",
     "char(27) || '[2J' || char(27) || ']0;owned' || char(7), 25000, NULL, 80, NULL, NULL, 'x'",
     "control characters"},
    {"NameWithNul", "CAST(x'4c6162004320' AS TEXT), 25000, NULL, 80, NULL, NULL, 'labc'",
     "control characters"},
    {"NameNotUtf8", "CAST(x'4c6162ff43' AS TEXT), 25000, NULL, 80, NULL, NULL, 'labc'", "UTF-8"},
    {"NameRightToLeft", "'\u202eiT14 WS', 25000, NULL, 80, NULL, NULL, '\u202eit14ws'", "U+202E"},
    {"NameOfACatalogueRotor", "'SW 41Ti', 25000, NULL, 80, NULL, NULL, 'sw41ti'", "catalogue's SW 41Ti"},
    {"NameOfACatalogueRotorFullwidth",
     "'\uff33\uff37\uff14\uff11\uff34\uff49', 25000, NULL, 80, NULL, NULL, 'sw41ti'", "catalogue's SW 41Ti"},
    {"NameTooLong", "printf('%.100000c', 'x'), 25000, NULL, 80, NULL, NULL, 'x'", "longer than 64"},
    // Fifty Greek letters are a hundred bytes: the message shows forty letters, none cut in two.
    {"GreekNameShownByItsLetters",
     "replace(printf('%.50c', 'x'), 'x', '\u03b1'), -25000, NULL, 80, NULL, NULL, 'x'",
     "rotor 2 \"\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1"
     "\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1"
     "\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1\u03b1...\" in the store is "
     "left out"},
    {"TubesWithLineBreaks", "'Lab C', 25000, NULL, 80, '6 x' || char(10) || '50', NULL, 'labc'",
     "line breaks"},
    {"TubesTooLong", "'Lab C', 25000, NULL, 80, printf('%.500c', '6'), NULL, 'labc'", "longer than 64"},
    {"KindNotAKind", "'Lab C', 25000, NULL, 80, NULL, 'sideways', 'labc'", "kind is not a kind"},
    {"FoldedNameOfAnotherName", "'Lab C', 25000, NULL, 80, NULL, NULL, 'bencha2'",
     "folded name does not match"},
    {"SameNameAsAnEarlierRow", "'BENCH A', 25000, NULL, 80, NULL, NULL, 'bench a'", "its name is rotor 1's"},
};

class BadRowTest : public TempDataHome, public ::testing::WithParamInterface<BadRowCase> {};

// A row written into the store by hand is left out, and named, and the other rotors are used, by a
// read, by the planner, and by every write after it.
TEST_P(BadRowTest, IsLeftOutAndNamedAndTheOthersKeepWorking)
{
    const BadRowCase& c = GetParam();
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    Sql(storePath(), (std::string("INSERT INTO rotor (name, max_speed_rpm, max_rcf_g, r_max_mm, tubes, kind, "
                                  "folded_name) VALUES (") +
                      c.values + ")")
                         .c_str());
    const auto read = store.read();
    ASSERT_TRUE(read.ok()) << read.error().reason;
    EXPECT_EQ(read->rotors.size(), 1u);
    ASSERT_EQ(read->leftOut.size(), 1u);
    const std::string& reason = read->leftOut[0].reason;
    EXPECT_TRUE(reason.starts_with("rotor 2")) << reason;
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    EXPECT_LT(reason.size(), 300u) << "one short line, whatever the row holds";

    const auto planned = LoadPlannerRotors(store);
    EXPECT_FALSE(planned.storeProblem.has_value());
    EXPECT_EQ(planned.leftOut.size(), 1u);
    EXPECT_EQ(planned.rotors.all().size(), planner::RotorSet::Catalogue().all().size() + 1);
    EXPECT_EQ(planned.rotors.find("SW 41Ti").rotor->maker, "Beckman Instruments")
        << "the catalogue's rotor stays reachable";
    planner::CompareQuery everything;
    EXPECT_TRUE(planner::Compare(planned.rotors, everything).ok());

    ASSERT_TRUE(store.add(Simple("Bench C")).ok());
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Bench C"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadRowTest, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotorStoreTest, AddAndEditGiveTheRotorAsTheStoreHoldsIt)
{
    RotorStore store;
    MyRotor kept;
    ASSERT_TRUE(store.add({"  Lab C ", 25000, std::nullopt, 80}, &kept).ok());
    EXPECT_EQ(kept, (MyRotor{"Lab C", 25000, std::nullopt, 80}));
    ASSERT_TRUE(store
                    .edit(
                        "labc", [](MyRotor& r) { r.kFactor = 120; }, &kept)
                    .ok());
    EXPECT_EQ(kept, (MyRotor{"Lab C", 25000, std::nullopt, 80, std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, 120.0}));
    EXPECT_EQ(store.edit("labc", [](MyRotor& r) { r.maxSpeedRpm = -1; }).error().problem, Problem::BadRotor);
    EXPECT_EQ((*store.rotors())[0], kept) << "a refused change changed nothing";
}

TEST_F(RotorStoreTest, AnEditChangesOnlyWhatItIsGivenOnTheRotorAsItIsThen)
{
    RotorStore store;
    ASSERT_TRUE(store.add({"Lab C", 25000, std::nullopt, 80}).ok());
    // Each edit reads the rotor inside its own write: the one before it is kept.
    ASSERT_TRUE(store.edit("Lab C", [](MyRotor& r) { r.tubes = "6 x 50"; }).ok());
    ASSERT_TRUE(store.edit("Lab C", [](MyRotor& r) { r.maxSpeedRpm = 20000; }).ok());
    const MyRotor rotor = (*store.rotors())[0];
    EXPECT_EQ(rotor.tubes, "6 x 50");
    EXPECT_EQ(rotor.maxSpeedRpm, 20000);
}

TEST_F(RotorStoreTest, ADanglingSymbolicLinkAsTheStoreIsNamedNotTakenForAPassingRemoval)
{
    std::filesystem::create_directories(storeFolder());
    std::filesystem::create_symlink(home() / "gone.sqlite", storePath());
    RotorStore store;
    const auto added = store.add(Simple("Bench A"));
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.error().reason.find("symbolic link to " + (home() / "gone.sqlite").string() +
                                        ", which does not exist"),
              std::string::npos)
        << added.error().reason;
    EXPECT_FALSE(store.rotors().ok()) << "a read cannot tell it from no rotors either";
    EXPECT_FALSE(std::filesystem::exists(home() / "gone.sqlite"));
}

// A link at the store's path is followed to a store the user keeps elsewhere, but never makes a
// store of a file elsewhere that is none yet: an empty file, or an empty database.
TEST_F(RotorStoreTest, ALinkToAFileThatIsNoStoreYetIsNotMadeAStore)
{
    std::filesystem::create_directories(storeFolder());
    const std::filesystem::path empty = home() / "empty.sqlite";
    Write(empty, "");
    std::filesystem::create_symlink(empty, storePath());
    RotorStore store;
    const auto added = store.add(Simple("Bench A"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().problem, Problem::StoreUnwritable);
    EXPECT_NE(
        added.error().reason.find("symbolic link to " + empty.string() + ", which is not a rotor store"),
        std::string::npos)
        << added.error().reason;
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    EXPECT_TRUE(store.rotors()->empty());

    // A store of the user's behind the link is theirs to keep there.
    std::filesystem::remove(storePath());
    const std::filesystem::path kept = home() / "kept" / "rotors.sqlite";
    ASSERT_TRUE(RotorStore(kept).add(Simple("Bench A")).ok());
    std::filesystem::create_symlink(kept, storePath());
    ASSERT_TRUE(store.add(Simple("Bench B")).ok());
    EXPECT_EQ(Names(RotorStore(kept)), (std::vector<std::string>{"Bench A", "Bench B"}));
}

TEST_F(RotorStoreTest, AStoreThatReadsButCannotBeWrittenRefusesWritesOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes any file whatever its permissions";
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    std::filesystem::permissions(storePath(), std::filesystem::perms(0444));
    const std::string bytes = Bytes(storePath());
    EXPECT_EQ(Names(store), std::vector<std::string>{"Bench A"});
    const auto added = store.add(Simple("Bench B"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().problem, Problem::StoreUnwritable);
    EXPECT_NE(added.error().reason.find("no permission to write it"), std::string::npos)
        << added.error().reason;
    EXPECT_TRUE(Bytes(storePath()) == bytes) << "the file was written";
}

// The store as the second format wrote it, which counted its commits in a table of its own.
void MakeSecondFormatStore(const std::filesystem::path& file)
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
CREATE TABLE change_count (changes INTEGER NOT NULL);
INSERT INTO change_count (changes) VALUES (7);
INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm, kind)
    VALUES ('Bench A', 'bencha', 10000, 158, 'vertical');
PRAGMA application_id = 1383360339;
PRAGMA user_version = 2;
)sql");
}

TEST_F(RotorStoreTest, ASecondFormatStoreIsReadAsItIsAndBroughtUpToDateByTheFirstWrite)
{
    MakeSecondFormatStore(storePath());
    const std::string before = Bytes(storePath());
    RotorStore store;
    EXPECT_EQ(Names(store), std::vector<std::string>{"Bench A"});
    EXPECT_EQ(store.named("bench a").value().value().kind, planner::RotorKind::Vertical);
    const ChangeStamp stamp = store.changeStamp();
    EXPECT_TRUE(stamp.problem.empty()) << stamp.problem;
    EXPECT_FALSE(store.add(Simple("BENCH A")).ok()) << "the name is taken";
    EXPECT_TRUE(Bytes(storePath()) == before) << "a read or a refused write changed the file";
    EXPECT_EQ(store.changeStamp(), stamp);

    ASSERT_TRUE(store.add(Simple("Bench B")).ok());
    EXPECT_EQ(UserVersion(storePath()), kStoreFormat);
    EXPECT_NE(store.changeStamp(), stamp);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Bench B"}));
    const std::filesystem::path fresh = home() / "fresh.sqlite";
    ASSERT_TRUE(RotorStore(fresh).add(Simple("Bench A")).ok());
    EXPECT_EQ(Schema(storePath()), Schema(fresh)) << "a store brought up to date holds a new store's schema";
}

// A look-up by one name finds what a read of the whole store finds by that name, and nothing a
// read leaves out.
TEST_F(RotorStoreTest, ARotorLookedUpByNameIsTheOneAReadGivesOrNone)
{
    RotorStore store;
    EXPECT_FALSE(store.named("Bench A").value().has_value()) << "no store yet";
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    ASSERT_TRUE(store.add({"Bench A", 10000, 9000.0, 158}).ok());
    ASSERT_TRUE(store.add(Simple("Caf\u00e9 B")).ok());
    // Row 3 holds another name's folded name: left out, and it claims no name, so that row 4, which
    // holds its own folded name, is used (a read once left row 4 out as having row 3's name).
    Sql(storePath(), "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES "
                     "('Lab C', 'elsewhere', 1000, 50), ('LAB C', 'labc', 2000, 50), "
                     "('Lab D', 'labd', -1, 50)");
    const auto read = store.read();
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->leftOut.size(), 2u);
    EXPECT_EQ(read->leftOut[0].id, 3);
    EXPECT_EQ(read->leftOut[1].id, 5);
    const struct {
        const char* name;
        const char* found; // nullptr: none
    } cases[] = {
        {"Bench A", "Bench A"},
        {"bencha", "Bench A"},
        {"\uff22\uff45\uff4e\uff43\uff48 A", "Bench A"}, // fullwidth
        {"cafe\u0301 b", "Caf\u00e9 B"},                 // the accent typed apart
        {"lab c", "LAB C"},
        {"Lab D", nullptr}, // left out by a read
        {"Bench Z", nullptr},
    };
    for (const auto& c : cases) {
        const auto named = store.named(c.name);
        ASSERT_TRUE(named.ok()) << c.name << ": " << named.error().reason;
        EXPECT_EQ(named->has_value() ? (*named)->name : std::string("(none)"), c.found ? c.found : "(none)")
            << c.name;
        if (named->has_value()) {
            const auto& all = read->rotors;
            EXPECT_NE(std::find(all.begin(), all.end(), **named), all.end())
                << c.name << " as a read gives it";
        }
    }
    Write(storePath(), "not a store");
    EXPECT_EQ(store.named("Bench A").error().problem, Problem::StoreUnreadable);
    EXPECT_EQ(store.readable().error().problem, Problem::StoreUnreadable);
}

TEST_F(RotorStoreTest, AFirstFormatStoreIsLookedUpByNameAsNamesAreComparedNow)
{
    MakeFirstFormatStore(storePath());
    const auto named = RotorStore().named("cafe\u0301 b");
    ASSERT_TRUE(named.ok()) << named.error().reason;
    ASSERT_TRUE(named->has_value());
    EXPECT_EQ((*named)->name, "Caf\u00e9 B");
}

// The set a run naming one rotor plans over finds, by that name, what the whole set finds.
TEST_F(RotorStoreTest, TheSetForANameFindsWhatTheWholeSetFinds)
{
    RotorStore store;
    for (const char* name : {"Lab A", "Bench 1", "Cafe \u0301x", "Cafe\u0301x"})
        ASSERT_TRUE(store.add(Simple(name)).ok()) << name;
    Sql(storePath(), "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES "
                     "('Lab Bad', 'labbad', -1, 50), ('SW 41Ti', 'sw41ti', 1000, 50)");
    const PlannerRotors whole = LoadPlannerRotors(store);
    const char* names[] = {"SS-34",        "ss34",        "sw41ti",      "SW 41Ti",
                           "Lab A",        "lab a",       "LABA",        "\uff2c\uff41\uff42 A",
                           "Bench 1",      "bench1",      "Lab Bad",     "nope",
                           "cafe \u0301x", "Cafe\u0301x", "cafe\u0301x", "Cafe \u0301x",
                           "\u00e9"};
    for (const char* name : names) {
        const PlannerRotors forName = LoadPlannerRotorsFor(store, name);
        EXPECT_FALSE(forName.storeProblem.has_value()) << name;
        const auto expected = whole.rotors.find(name);
        const auto found = forName.rotors.find(name);
        EXPECT_EQ(found.rotor == nullptr, expected.rotor == nullptr) << name;
        if (found.rotor && expected.rotor) {
            EXPECT_EQ(found.rotor->name, expected.rotor->name) << name;
            EXPECT_EQ(found.rotor->maker, expected.rotor->maker) << name;
            EXPECT_EQ(found.rotor->maxSpeedRpm, expected.rotor->maxSpeedRpm) << name;
        }
        EXPECT_EQ(found.ambiguous, expected.ambiguous) << name;
        EXPECT_EQ(found.closest, expected.closest) << name;
    }
    Write(storePath(), "not a store");
    for (const char* name : {"SS-34", "Lab A"}) {
        const PlannerRotors forName = LoadPlannerRotorsFor(store, name);
        ASSERT_TRUE(forName.storeProblem.has_value()) << name;
        EXPECT_EQ(forName.storeProblem->reason, LoadPlannerRotors(store).storeProblem->reason) << name;
    }
}

TEST_F(RotorStoreTest, RemoveGivesTheRotorAsItWasKeptAndLeavesARowAReadLeavesOutUnlessItIsNamed)
{
    RotorStore store;
    ASSERT_TRUE(store.add({"Bench A", 10000, 9000.0, 158}).ok());
    Sql(storePath(),
        "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Lab D', 'labd', -1, 50)");
    MyRotor removed;
    ASSERT_TRUE(store.remove("bench a", &removed).ok());
    EXPECT_EQ(removed, (MyRotor{"Bench A", 10000, 9000.0, 158}));
    EXPECT_EQ(store.read().value().leftOut.size(), 1u) << "the row left out is still there, as it was";
    // Listed as left out under its name, it is removed by that name, and only by it.
    EXPECT_EQ(store.remove("Lab E").error().problem, Problem::NoSuchRotor);
    ASSERT_TRUE(store.remove("lab d", &removed).ok());
    EXPECT_EQ(removed.name, "Lab D");
    EXPECT_TRUE(store.read().value().leftOut.empty());
}

// A row written by hand whose folded name is another name's is left out, yet holds that name in
// the index every add and look-up goes by: the add says which row holds it and how to remove it,
// and the row is removed by the name it is listed under.
TEST_F(RotorStoreTest, ARowLeftOutThatHoldsANameIsNamedByTheAddAndRemovedByItsOwnName)
{
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    Sql(storePath(), "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES "
                     "('Mismatch', 'gooda', 10000, 158)");
    const auto read = store.read();
    ASSERT_EQ(read->leftOut.size(), 1u);
    EXPECT_NE(read->leftOut[0].reason.find("rotor 2 \"Mismatch\""), std::string::npos);

    const auto added = store.add(Simple("Good A"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().problem, Problem::BadRotor);
    EXPECT_EQ(added.error().field, Field::Name);
    const auto renamed = store.edit("Bench A", [](MyRotor& rotor) { rotor.name = "good a"; });
    ASSERT_FALSE(renamed.ok());
    for (const std::string& reason : {added.error().reason, renamed.error().reason}) {
        for (const char* part :
             {"is taken by a row of the store that is left out",
              "rotor 2 \"Mismatch\" in the store is left out: its folded name does not match",
              "rotaglen-cli rotor remove \"Mismatch\""})
            EXPECT_NE(reason.find(part), std::string::npos) << reason;
    }

    EXPECT_EQ(store.remove("Good A").error().problem, Problem::NoSuchRotor)
        << "no row is listed under the name it holds";
    MyRotor removed;
    ASSERT_TRUE(store.remove("Mismatch", &removed).ok());
    EXPECT_EQ(removed.name, "Mismatch");
    ASSERT_TRUE(store.add(Simple("Good A")).ok());
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Bench A", "Good A"}));
    EXPECT_TRUE(store.read()->leftOut.empty());

    // A row with no name to be listed under cannot be removed by one: the add says so.
    Sql(storePath(), "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES "
                     "(x'4c616243', 'labc', 10000, 158)");
    const auto blocked = store.add(Simple("Lab C"));
    ASSERT_FALSE(blocked.ok());
    EXPECT_NE(blocked.error().reason.find("it has no name to remove it by"), std::string::npos)
        << blocked.error().reason;
}

// Another program (a sync tool, a restore from backup) puts a new file in the store's place while
// a write has the old one open: the write fails, saying what happened, and neither file changes.
TEST_F(RotorStoreTest, AStoreReplacedDuringAWriteIsSaidToBeReplacedAndNeitherFileChanges)
{
    RotorStore store;
    ASSERT_TRUE(store.add(Simple("Bench A")).ok());
    const std::filesystem::path moved = home() / "moved.sqlite";
    std::filesystem::copy_file(storePath(), home() / "copy.sqlite");
    const std::string before = Bytes(storePath());
    const auto edited = store.edit("Bench A", [&](MyRotor& rotor) {
        std::filesystem::rename(storePath(), moved);
        std::filesystem::rename(home() / "copy.sqlite", storePath());
        rotor.maxSpeedRpm = 9000;
    });
    ASSERT_FALSE(edited.ok());
    EXPECT_EQ(edited.error().problem, Problem::StoreUnwritable);
    EXPECT_NE(edited.error().reason.find("was moved or replaced while this program had it open; nothing was "
                                         "written; try again"),
              std::string::npos)
        << edited.error().reason;
    EXPECT_EQ(edited.error().reason.find("permission"), std::string::npos) << edited.error().reason;
    EXPECT_EQ(Bytes(storePath()), before);
    EXPECT_EQ(Bytes(moved), before);
    EXPECT_EQ((*store.rotors())[0].maxSpeedRpm, 10000) << "the edit is simply asked again";
}

} // namespace
} // namespace rotaglen::rotorstore
