// store init on a real server: the tables a lab's SQLite store has, the format mark and the roles
// made in an empty database, all or nothing; any other database refused, naming it; a second init a
// no-op. The roles tried as real login roles, with plain SQL as psql would send it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <sqlite3.h>

#include "WithPostgres.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilitySchema.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::pgstore::testing {
namespace {

namespace fs = std::filesystem;

// Runs InitStore against a live PostgreSQL server and checks what it leaves behind through
// separate connections. The fixture's init makes the store as a chosen role, and its value reads
// back one figure as the superuser; the parameterised suites derive from it to share both. The
// first tests cover a fresh database, a repeated init, databases that must be refused and a
// failure part way. The last suite starts from a made store holding one rotor, then sends plain
// SQL as three login roles and compares the server's own messages.
class FacilityInit : public WithPostgres {
protected:
    // A failure to connect and a refusal by InitStore come back through the same Outcome, so a
    // test reads made.error() for either. The password is appended here and not through
    // conninfo(user), which lets tests compare error texts with a conninfo that has no password in
    // it.
    Outcome<Initialised> init(std::string_view user = PostgresServer::kSuperuser, std::string password = "")
    {
        auto connection =
            Connection::Open(conninfo(user) + (password.empty() ? "" : " password=" + password));
        if (!connection)
            return connection.error();
        return InitStore(connection.value());
    }

    // One value as the superuser sees it.
    std::string value(const std::string& sql)
    {
        // A connection apart from the one init used sees only what was committed, so a store left
        // in an open transaction would not count as made.
        auto connection = Connection::Open(conninfo());
        if (!connection)
            return "error: " + connection.error().reason;
        auto rows = connection.value().exec(sql);
        if (!rows)
            return "error: " + rows.error().reason;
        // Failures come back as text beginning "error: ", and a NULL or any row count but one as
        // "none", so a query that goes wrong shows its cause in the failed comparison.
        return rows->count() == 1 && !rows->isNull(0, 0) ? std::string(rows->text(0, 0)) : "none";
    }
};

TEST_F(FacilityInit, MakesTheStoreTheFormatMarkAndTwoRolesThatLogInAsNobody)
{
    auto made = init();
    ASSERT_TRUE(made) << made.error().reason;
    EXPECT_EQ(made.value(), Initialised::Made);
    EXPECT_EQ(value("SELECT format FROM rotaglen.store_format"), std::to_string(kFacilityFormat));
    // The doubled backslash reaches the server as \_, which makes LIKE take the underscore
    // literally. Joined to text a boolean prints as "false", whereas a boolean column of its own
    // prints as "t" or "f", hence the "t" expected of pg_has_role below.
    EXPECT_EQ(value("SELECT string_agg(rolname || ' ' || rolcanlogin, ', ' ORDER BY rolname) FROM pg_roles "
                    "WHERE rolname LIKE 'rotaglen\\_%' AND rolname <> 'rotaglen_test'"),
              "rotaglen_manager false, rotaglen_user false");
    // USAGE asks whether the manager role holds the user role's rights without a SET ROLE, which
    // is more than being a member of it.
    EXPECT_EQ(value("SELECT pg_has_role('rotaglen_manager', 'rotaglen_user', 'USAGE')"), "t");
}

// The same columns, by name, of the same kinds and as often NOT NULL, as the table a lab's SQLite
// store makes, read from a store file this program wrote, so that `store copy` has a place for
// every value.
TEST_F(FacilityInit, TheRotorTableHasTheColumnsOfTheLabsSqliteStore)
{
    ASSERT_TRUE(init());
    const fs::path file = server().folder() / "rotors.sqlite";
    rotorstore::RotorStore store(file);
    rotorstore::MyRotor rotor;
    rotor.name = "Lab A";
    rotor.maxSpeedRpm = 12000;
    rotor.rMaxMm = 80;
    ASSERT_TRUE(store.add(rotor));

    // Keys are the types SQLite reports, values the names information_schema uses for the same
    // kind. A type not listed becomes "unknown ..." below, which equals no PostgreSQL type, so the
    // final comparison fails and names it.
    const std::map<std::string, std::string> kindOfSqlite = {
        {"INTEGER", "bigint"}, {"TEXT", "text"}, {"REAL", "double precision"}};
    std::map<std::string, std::string> sqliteColumns;
    sqlite3* db = nullptr;
    // A read-only open does not create a missing file, so the add above must already have written
    // the store.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* columns = nullptr;
    // SQLite reports notnull as 0 for a primary key not declared NOT NULL, while PostgreSQL makes
    // every primary key column NOT NULL; OR pk evens that out. The quotes are needed because
    // NOTNULL is an SQLite keyword.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\" OR pk FROM pragma_table_info('rotor')",
                                 -1, &columns, nullptr),
              SQLITE_OK);
    while (sqlite3_step(columns) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
        // A REAL column with the flag at 1 becomes "double precision NOT NULL", the same form the
        // PostgreSQL side builds below. The text is copied into strings because SQLite's pointers
        // last only until the next step.
        sqliteColumns[reinterpret_cast<const char*>(sqlite3_column_text(columns, 0))] =
            (kindOfSqlite.contains(type) ? kindOfSqlite.at(type) : "unknown " + type) +
            (sqlite3_column_int(columns, 2) != 0 ? " NOT NULL" : "");
    }
    sqlite3_finalize(columns);
    sqlite3_close(db);
    ASSERT_GE(sqliteColumns.size(), 12u);

    std::map<std::string, std::string> postgresColumns;
    auto connection = Connection::Open(conninfo());
    ASSERT_TRUE(connection);
    // information_schema.columns lists only columns the current role has some right to, so this is
    // read as the superuser.
    auto rows =
        connection.value().exec("SELECT column_name, data_type, is_nullable FROM information_schema.columns "
                                "WHERE table_schema = 'rotaglen' AND table_name = 'rotor'");
    ASSERT_TRUE(rows) << rows.error().reason;
    for (int row = 0; row < rows->count(); ++row)
        postgresColumns[std::string(rows->text(row, 0))] =
            std::string(rows->text(row, 1)) + (rows->text(row, 2) == "NO" ? " NOT NULL" : "");
    EXPECT_EQ(postgresColumns, sqliteColumns);
    // The folded name is unique there as here: two rotors can never be found by one name.
    EXPECT_EQ(value("SELECT count(*) FROM pg_indexes WHERE schemaname = 'rotaglen' AND tablename = 'rotor' "
                    "AND indexdef LIKE 'CREATE UNIQUE INDEX % (folded_name)'"),
              "1");
}

// The row goes in between the two inits so that a rebuilt or emptied table would show: string_agg
// over no rows is NULL, which value turns into "none" instead of "Lab A".
TEST_F(FacilityInit, ASecondInitChangesNothing)
{
    ASSERT_TRUE(init());
    AsSuperuser(
        "INSERT INTO rotaglen.rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Lab A', 'laba', "
        "12000, 80)");
    auto again = init();
    ASSERT_TRUE(again) << again.error().reason;
    EXPECT_EQ(again.value(), Initialised::AlreadyOne);
    EXPECT_EQ(value("SELECT string_agg(name, ',') FROM rotaglen.rotor"), "Lab A");
}

struct ForeignCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* sql;    // what the database holds before init
    const char* reason; // after the store's name
};

// Reasons are compared whole, so any rewording in InitStore must be repeated here. The extension
// case brings functions with it, yet the message must name the extension. The role case has an
// empty database and is still refused, because roles belong to the whole server and not to one
// database.
const ForeignCase kForeignCases[] = {
    {"ATable", "CREATE TABLE public.samples (id int)",
     "store init refused: the database \"facility\" is not empty and is not a Rotaglen store (it holds table "
     "public.samples); make the facility store in an empty database of its own"},
    {"ASchema", "CREATE SCHEMA lims",
     "store init refused: the database \"facility\" is not empty and is not a Rotaglen store (it holds "
     "schema "
     "lims); make the facility store in an empty database of its own"},
    {"AFunction", "CREATE FUNCTION public.spin() RETURNS int LANGUAGE sql AS 'SELECT 1'",
     "store init refused: the database \"facility\" is not empty and is not a Rotaglen store (it holds "
     "function "
     "public.spin); make the facility store in an empty database of its own"},
    {"AnExtension", "CREATE EXTENSION pgcrypto",
     "store init refused: the database \"facility\" is not empty and is not a Rotaglen store (it holds "
     "extension "
     "pgcrypto); make the facility store in an empty database of its own"},
    {"OurSchemaNameWithoutAFormat", "CREATE SCHEMA rotaglen; CREATE TABLE rotaglen.notes (t text)",
     "store init refused: the database \"facility\" has a schema rotaglen that is not a Rotaglen store (it "
     "has no "
     "store format); it is left as it is"},
    {"AnotherFormat",
     "CREATE SCHEMA rotaglen; CREATE TABLE rotaglen.store_format (format int); "
     "INSERT INTO rotaglen.store_format VALUES (7)",
     "store init refused: the database \"facility\" is a Rotaglen store of format 7, not of format 4, the "
     "one this "
     "program makes; it is left as it is"},
    {"ARoleOfOurNameThatLogsIn", "CREATE ROLE rotaglen_user LOGIN",
     "store init refused: the server's role rotaglen_user can log in or is a superuser, so it is not one "
     "Rotaglen "
     "made; rename it, or drop it, and run store init again"},
};

class FacilityInitRefuses : public FacilityInit, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(FacilityInitRefuses, ADatabaseThatIsNotAnEmptyOneOrOurs)
{
    AsSuperuser(GetParam().sql);
    // Counted after the case's own SQL and before init, so only what init adds or drops can change
    // it. pg_class covers tables, indexes and sequences of this database; pg_roles covers the
    // server.
    const std::string before =
        value("SELECT count(*) FROM pg_class") + " " + value("SELECT count(*) FROM pg_roles");
    auto made = init();
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().problem, Problem::StoreUnreadable);
    EXPECT_EQ(made.error().reason, conninfo() + ": " + GetParam().reason);
    EXPECT_EQ(value("SELECT count(*) FROM pg_class") + " " + value("SELECT count(*) FROM pg_roles"), before);
    // to_regclass gives NULL for a name that is not found, even where the schema is missing, so
    // one query serves the cases with and without a rotaglen schema.
    EXPECT_EQ(value("SELECT to_regclass('rotaglen.rotor') IS NULL"), "t");
}

INSTANTIATE_TEST_SUITE_P(Databases, FacilityInitRefuses, ::testing::ValuesIn(kForeignCases),
                         [](const ::testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

// A role that may make roles but nothing in the database fails at the schema, after making the
// roles, and leaves nothing behind: no role, no schema, no table.
TEST_F(FacilityInit, FailingHalfWayLeavesTheDatabaseAndTheRolesAsTheyWere)
{
    AsSuperuser("CREATE ROLE keeper LOGIN CREATEROLE PASSWORD 'keeper-pass'");
    auto made = init("keeper", "keeper-pass");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().problem, Problem::StoreUnwritable);
    EXPECT_EQ(made.error().reason,
              conninfo("keeper") +
                  ": cannot make the facility store: permission denied for database facility");
    EXPECT_EQ(value("SELECT count(*) FROM pg_namespace WHERE nspname = 'rotaglen'"), "0");
    // PostgreSQL undoes CREATE ROLE with its transaction although roles are server-wide, so making
    // roles and schema in one transaction is enough to leave none here.
    EXPECT_EQ(value("SELECT count(*) FROM pg_roles WHERE rolname IN ('rotaglen_manager', 'rotaglen_user')"),
              "0");
    // Given the right to make its schema, the same role makes the store.
    AsSuperuser("GRANT CREATE ON DATABASE facility TO keeper");
    // Running the same init again also shows that the failed attempt left nothing in its way.
    auto again = init("keeper", "keeper-pass");
    ASSERT_TRUE(again) << again.error().reason;
    // The cast to regrole prints the owner's name in place of its number; whoever runs init owns
    // the schema.
    EXPECT_EQ(value("SELECT nspowner::regrole FROM pg_namespace WHERE nspname = 'rotaglen'"), "keeper");
}

// Who may do what, tried as psql would try it: each statement in a connection of its own, as a
// login role that is a manager, a user, or neither.
struct RightCase {
    // Also gives the password, as this name followed by "-pass", so it must match a role made in
    // SetUp.
    const char* who;
    const char* sql;
    const char* refusal; // the start of the server's message; "" where the statement runs
};

// The wording tells which check stopped a statement. "permission denied for table" is a missing
// grant, with TRUNCATE and TRIGGER being rights apart from DELETE and INSERT; "must be owner" is
// for ALTER and DROP, which no grant on the table gives; "for schema" means the role was stopped
// before the table was looked at. Lab B folds to 'labb', so the manager's insert does not meet the
// unique index on 'laba'.
const RightCase kRightCases[] = {
    {"lab_user", "SELECT name FROM rotaglen.rotor", ""},
    {"lab_user", "SELECT format FROM rotaglen.store_format", ""},
    {"lab_user",
     "INSERT INTO rotaglen.rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Lab B', 'labb', 9000, "
     "60)",
     "ERROR:  permission denied for table rotor"},
    {"lab_user", "UPDATE rotaglen.rotor SET max_speed_rpm = 99000",
     "ERROR:  permission denied for table rotor"},
    {"lab_user", "DELETE FROM rotaglen.rotor", "ERROR:  permission denied for table rotor"},
    {"lab_user", "TRUNCATE rotaglen.rotor", "ERROR:  permission denied for table rotor"},
    {"lab_user", "UPDATE rotaglen.store_format SET format = 9",
     "ERROR:  permission denied for table store_format"},
    {"lab_user", "CREATE TABLE rotaglen.mine (t text)", "ERROR:  permission denied for schema rotaglen"},
    {"lab_user", "CREATE TABLE public.mine (t text)", "ERROR:  permission denied for schema public"},
    {"lab_manager", "SELECT name FROM rotaglen.rotor", ""},
    {"lab_manager",
     "INSERT INTO rotaglen.rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Lab B', 'labb', 9000, "
     "60)",
     ""},
    {"lab_manager", "UPDATE rotaglen.rotor SET max_speed_rpm = 11000 WHERE folded_name = 'laba'", ""},
    {"lab_manager", "DELETE FROM rotaglen.rotor WHERE folded_name = 'laba'", ""},
    {"lab_manager", "TRUNCATE rotaglen.rotor", "ERROR:  permission denied for table rotor"},
    {"lab_manager", "UPDATE rotaglen.store_format SET format = 9",
     "ERROR:  permission denied for table store_format"},
    {"lab_manager", "ALTER TABLE rotaglen.rotor ADD COLUMN note text",
     "ERROR:  must be owner of table rotor"},
    {"lab_manager", "DROP TABLE rotaglen.rotor", "ERROR:  must be owner of table rotor"},
    {"lab_manager", "CREATE TABLE rotaglen.mine (t text)", "ERROR:  permission denied for schema rotaglen"},
    {"lab_manager",
     "CREATE TRIGGER t BEFORE INSERT ON rotaglen.rotor FOR EACH ROW EXECUTE FUNCTION "
     "pg_catalog.suppress_redundant_"
     "updates_trigger()",
     "ERROR:  permission denied for table rotor"},
    {"stranger", "SELECT name FROM rotaglen.rotor", "ERROR:  permission denied for schema rotaglen"},
};

class FacilityRights : public FacilityInit, public ::testing::WithParamInterface<RightCase> {
protected:
    void SetUp() override
    {
        FacilityInit::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so without
        // this check the steps below would run with no server ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Must come before the login roles, since IN ROLE needs rotaglen_manager and rotaglen_user
        // to exist.
        ASSERT_TRUE(init());
        AsSuperuser(
            "INSERT INTO rotaglen.rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES ('Lab A', "
            "'laba', 12000, 80)");
        AsSuperuser("CREATE ROLE lab_manager LOGIN PASSWORD 'lab_manager-pass' IN ROLE rotaglen_manager");
        AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 'lab_user-pass' IN ROLE rotaglen_user");
        // Belongs to neither role, so it has only what the server grants to everyone.
        AsSuperuser("CREATE ROLE stranger LOGIN PASSWORD 'stranger-pass'");
    }
};

TEST_P(FacilityRights, AreHeldByTheServer)
{
    const RightCase& test = GetParam();
    const std::string error = RunSql(conninfo(test.who) + " password=" + test.who + "-pass", test.sql);
    // Success must be an empty message exactly. For a refusal only the start is compared, because
    // the server may add more after it, such as the line of SQL at fault.
    if (*test.refusal == '\0')
        EXPECT_EQ(error, "");
    else
        EXPECT_TRUE(error.starts_with(test.refusal)) << error;
}

INSTANTIATE_TEST_SUITE_P(Statements, FacilityRights, ::testing::ValuesIn(kRightCases),
                         [](const ::testing::TestParamInfo<RightCase>& info) {
                             // One role has many cases, so the index keeps names unique: the first
                             // is lab_user_0 and the last stranger_19. A case put in the middle
                             // renumbers those after it.
                             std::string name =
                                 std::string(info.param.who) + "_" + std::to_string(info.index);
                             return name;
                         });

} // namespace
} // namespace rotaglen::pgstore::testing
