#include "rotorstore/StoreSchema.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "rotorstore/RotorStore.h"
#include "rotorstore/RotorText.h"
#include "rotorstore/Try.h"

namespace rotaglen::rotorstore {

namespace {

// "RtgS" in the file's header, so that another program's SQLite file is never taken for a store.
constexpr int kApplicationId = 0x52746753;

// The rotor table as the first format made it, kept word for word: a store is known by its schema,
// and one of the first format is read as it is and brought up to date by its first write. Its
// columns are the ones RotorRows.cpp reads and writes, by these names.
constexpr std::string_view kRotorColumnsOfFormat1 = R"sql(CREATE TABLE rotor (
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
)sql";

// The kind came with the second format. ALTER TABLE adds it to a first-format store and leaves the
// table's text as ", kind TEXT)" after the last column; a new store is made with that same text, so
// that every store of a format holds one schema, compared to the byte.
std::string RotorTable(int format)
{
    return std::string(kRotorColumnsOfFormat1) + (format == 1 ? ")" : ", kind TEXT)");
}
constexpr std::string_view kAddKind = "ALTER TABLE rotor ADD COLUMN kind TEXT";
// The first two formats counted their commits in a table of their own; the third reads the count
// SQLite keeps in the file's header, which moves with every commit of any writer.
constexpr std::string_view kChangeCountTable = "CREATE TABLE change_count (changes INTEGER NOT NULL)";
constexpr int kLastFormatWithChangeCount = 2;
// The index SQLite makes for the UNIQUE folded name.
constexpr std::string_view kFoldedNameIndex = "sqlite_autoindex_rotor_1";

// The register and the run log came with the fourth format, beside the rotor table, which they
// leave as it was. Their columns are the ones RegisterRows.cpp reads and writes, by these names.
// Runs and corrections are entries of one log, numbered in one sequence, so that the number a
// correction names is one entry's; each run also has its number among its serial's runs, so that
// a serial's count is the largest of them, read from an index, however long the log grows.
constexpr int kFirstFormatWithRegister = 4;
struct SchemaObject {
    std::string_view type, name, table, sql; // sql empty: an index SQLite makes itself
};
constexpr SchemaObject kRegisterObjects[] = {
    {"table", "serial", "serial", R"sql(CREATE TABLE serial (
    id INTEGER PRIMARY KEY,
    serial TEXT NOT NULL,
    folded_serial TEXT NOT NULL UNIQUE,
    model TEXT NOT NULL,
    made TEXT,
    bought TEXT,
    name TEXT,
    retired INTEGER NOT NULL,
    retired_reason TEXT
))sql"},
    {"index", "sqlite_autoindex_serial_1", "serial", ""},
    {"table", "life_rules", "life_rules", R"sql(CREATE TABLE life_rules (
    id INTEGER PRIMARY KEY,
    folded_model TEXT UNIQUE,
    serial_id INTEGER UNIQUE,
    max_runs INTEGER,
    max_years REAL,
    inspect_every_runs INTEGER,
    inspect_every_years REAL
))sql"},
    {"index", "sqlite_autoindex_life_rules_1", "life_rules", ""},
    {"index", "sqlite_autoindex_life_rules_2", "life_rules", ""},
    {"table", "derate_step", "derate_step", R"sql(CREATE TABLE derate_step (
    id INTEGER PRIMARY KEY,
    rules_id INTEGER NOT NULL,
    after_runs INTEGER NOT NULL,
    max_rpm REAL NOT NULL,
    UNIQUE (rules_id, after_runs)
))sql"},
    {"index", "sqlite_autoindex_derate_step_1", "derate_step", ""},
    {"table", "inspection", "inspection", R"sql(CREATE TABLE inspection (
    id INTEGER PRIMARY KEY,
    serial_id INTEGER NOT NULL,
    on_date TEXT NOT NULL,
    after_run INTEGER NOT NULL,
    user TEXT NOT NULL,
    note TEXT
))sql"},
    {"index", "inspection_of_serial", "inspection", "CREATE INDEX inspection_of_serial ON inspection (serial_id)"},
    {"table", "log_entry", "log_entry", R"sql(CREATE TABLE log_entry (
    id INTEGER PRIMARY KEY,
    serial_id INTEGER NOT NULL,
    run_number INTEGER NOT NULL,
    corrects INTEGER,
    at INTEGER NOT NULL,
    user TEXT NOT NULL,
    rpm REAL,
    minutes REAL,
    density REAL,
    temperature REAL,
    note TEXT,
    voids INTEGER NOT NULL,
    reason TEXT
))sql"},
    {"index", "log_run_number", "log_entry",
     "CREATE UNIQUE INDEX log_run_number ON log_entry (serial_id, run_number) WHERE corrects IS NULL"},
    {"index", "log_void", "log_entry", "CREATE INDEX log_void ON log_entry (serial_id, run_number) WHERE voids = 1"},
    {"index", "log_correction", "log_entry",
     "CREATE INDEX log_correction ON log_entry (corrects) WHERE corrects IS NOT NULL"},
    {"index", "log_time", "log_entry", "CREATE INDEX log_time ON log_entry (serial_id, at)"},
};

// The register's tables and indexes, as one script: a new store's, and the step from format 3.
std::string RegisterSchema()
{
    std::string sql;
    for (const SchemaObject& object : kRegisterObjects) {
        if (!object.sql.empty())
            sql += std::string(object.sql) + ";\n";
    }
    return sql;
}

std::string NewStoreSchema()
{
    return RotorTable(kStoreFormat) + ";\n" + RegisterSchema() + "PRAGMA application_id = " + std::to_string(kApplicationId) +
           ";\nPRAGMA user_version = " + std::to_string(kStoreFormat) + ";\n";
}

// The schema must be exactly one this program made, object for object and text for text: a trigger,
// a view, an index or a column added by hand could change what is read or written, and a store whose
// tables were changed is no longer one this program knows the meaning of.
Outcome<bool> SchemaIsOurs(StoreFile& file, int format)
{
    struct Object {
        std::string type, name, table;
        std::optional<std::string> sql;
        bool operator==(const Object&) const = default;
    };
    std::vector<Object> expected;
    if (format <= kLastFormatWithChangeCount)
        expected.push_back({"table", "change_count", "change_count", std::string(kChangeCountTable)});
    expected.push_back({"table", "rotor", "rotor", RotorTable(format)});
    expected.push_back({"index", std::string(kFoldedNameIndex), "rotor", std::nullopt});
    if (format >= kFirstFormatWithRegister) {
        for (const SchemaObject& object : kRegisterObjects)
            expected.push_back({std::string(object.type), std::string(object.name), std::string(object.table),
                                object.sql.empty() ? std::nullopt : std::optional<std::string>(object.sql)});
    }
    std::sort(expected.begin(), expected.end(), [](const Object& a, const Object& b) { return a.name < b.name; });
    SqliteStatement select(file.handle(),
                           "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
    std::vector<Object> found;
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW && found.size() <= expected.size()) {
        found.push_back({select.text(0), select.text(1), select.text(2),
                         select.isNull(3) ? std::nullopt : std::optional<std::string>(select.text(3))});
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return file.failure(code);
    return found == expected;
}

// A first-format store's rotor table brought to the second format's: the kind added (not known for
// any rotor yet), and every folded name made again by the rule names are now compared by. Two rows
// that were different names by the old rule and are one name by the new keep their rows, but the
// later one keeps no folded name edit or remove could find, and reading leaves it out and names it.
Status AddKindAndFoldAgain(StoreFile& file)
{
    // A blank can be in no folded name, so these stand-ins are never a name's and never each other's.
    TRY(file.exec(kAddKind));
    TRY(file.exec("UPDATE rotor SET folded_name = ' #' || id"));
    SqliteStatement select(file.handle(), "SELECT id, name FROM rotor ORDER BY id");
    SqliteStatement taken(file.handle(), "SELECT count(*) FROM rotor WHERE folded_name = ?1");
    SqliteStatement update(file.handle(), "UPDATE rotor SET folded_name = ?1 WHERE id = ?2");
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        const std::string folded = FoldedRotorName(select.text(1));
        taken.reset();
        taken.bind(1, std::string_view(folded));
        TRY(file.gotRow(taken.step()));
        if (taken.integer(0) != 0)
            continue;
        update.reset();
        update.bind(1, std::string_view(folded));
        update.bind(2, select.integer(0));
        TRY(file.finished(update.step()));
    }
    return file.finished(code);
}

} // namespace

Outcome<Contents> Inspect(StoreFile& file)
{
    long long applicationId = 0, format = 0, tables = 0;
    const std::pair<std::string_view, long long*> reads[] = {
        {"PRAGMA application_id", &applicationId},
        {"PRAGMA user_version", &format},
        {"SELECT count(*) FROM sqlite_schema", &tables},
    };
    for (const auto& [sql, into] : reads) {
        SqliteStatement statement(file.handle(), sql);
        TRY(file.gotRow(statement.step()));
        *into = statement.integer(0);
    }
    if (applicationId == kApplicationId) {
        if (format > kStoreFormat)
            return Unreadable(file.path(), "it was written by a newer Rotaglen (store format " +
                                               std::to_string(format) + "; this one reads up to " +
                                               std::to_string(kStoreFormat) + ")");
        if (format < 1)
            return Unreadable(file.path(), "it is damaged (no store format)");
        TRY_ASSIGN(const bool ours, SchemaIsOurs(file, static_cast<int>(format)));
        if (!ours)
            return Unreadable(file.path(), "its tables are not the ones this program made (a table, column, "
                                           "index, trigger or view was added, removed or changed)");
        return Contents{false, static_cast<int>(format)};
    }
    if (applicationId == 0 && format == 0 && tables == 0)
        return Contents{true, kStoreFormat};
    return Unreadable(file.path(), "it is another program's database, not a rotor store");
}

Status MakeCurrent(StoreFile& file, const Contents& contents)
{
    if (contents.empty)
        return file.exec(NewStoreSchema());
    if (contents.format == 1)
        TRY(AddKindAndFoldAgain(file));
    if (contents.format <= kLastFormatWithChangeCount)
        TRY(file.exec("DROP TABLE change_count"));
    if (contents.format < kFirstFormatWithRegister)
        TRY(file.exec(RegisterSchema()));
    if (contents.format < kStoreFormat)
        TRY(file.exec("PRAGMA user_version = " + std::to_string(kStoreFormat)));
    return Done{};
}

} // namespace rotaglen::rotorstore
