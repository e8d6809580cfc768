// register and log on the facility's store, as real processes against a real PostgreSQL server:
// one lab's work, refusals and all, says byte for byte what it says on the lab's file. Every life
// rule here is written for the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliProcess.h"
#include "WithPostgres.h"

namespace rotaglen::clitest {
namespace {

using pgstore::testing::PostgresServer;
using pgstore::testing::RunSql;

// 2026-06-01T12:00:00Z.
const std::vector<std::string> kClock = {"ROTAGLEN_NOW_EPOCH=1780315200", "TZ=UTC"};

// In order, on a store of its own: registering, rules, runs up to a derated speed, an inspection
// due and recorded, the last run a rule allows, a correction above the limit, a void, refusals, and
// what the register and the log then show, and a retired serial planned on.
const std::vector<std::vector<std::string>> kWork = {
    {"register", "add", "A1", "--rotor", "SW 41Ti", "--made", "2020-01-01"},
    {"register", "add", "a 1", "--rotor", "SW 41Ti", "--made", "2020-01-01"},
    {"register", "add", "B2", "--rotor", "SW 41Ti", "--bought", "2021-03-01", "--name", "Cold room"},
    {"register", "add", "C3", "--rotor", "No such rotor", "--made", "2020-01-01"},
    {"register", "rules", "SW 41Ti", "--max-runs", "4", "--inspect-every-runs", "3", "--derate-after", "2",
     "--derated-speed", "36000"},
    {"register", "rules", "--serial", "B2", "--max-runs", "2"},
    {"log", "add", "A1", "--rpm", "41000", "--minutes", "60", "--at", "2026-05-01T10:00Z", "--user", "ada"},
    {"log", "add", "A1", "--rpm", "40000", "--minutes", "30", "--at", "2026-05-02T10:00Z", "--user", "ada",
     "--density", "1.2", "--temperature", "4", "--note", "gradient"},
    {"log", "add", "A1", "--rpm", "40000", "--minutes", "30", "--at", "2026-05-03T10:00Z", "--user", "ada"},
    {"log", "add", "A1", "--rpm", "36000", "--minutes", "30", "--at", "2026-05-03T10:00Z", "--user", "bo"},
    {"register", "show", "A1", "--format", "json"},
    {"convert", "--rpm", "36000", "--serial", "A1"},
    {"log", "add", "A1", "--rpm", "36000", "--minutes", "30", "--at", "2026-05-04T10:00Z", "--user", "bo"},
    {"register", "inspected", "A1", "--date", "2026-05-20", "--note", "no cracks", "--user", "bo"},
    {"register", "inspected", "A1", "--date", "2026-05-10", "--user", "bo"},
    {"log", "add", "A1", "--rpm", "36000", "--minutes", "30", "--at", "2026-05-21T10:00Z", "--user", "bo"},
    {"log", "add", "A1", "--rpm", "36000", "--minutes", "30", "--at", "2026-05-22T10:00Z", "--user", "bo"},
    {"log", "add", "B2", "--rpm", "30000", "--minutes", "10", "--at", "2026-05-22T11:00Z", "--user", "cy"},
    {"log", "correct", "1", "--reason", "typed 41000 for 42000", "--rpm", "42000", "--user", "ada"},
    {"log", "correct", "5", "--reason", "not run", "--void", "--user", "cy"},
    {"log", "correct", "5", "--reason", "again", "--void", "--user", "cy"},
    {"log", "correct", "6", "--reason", "a correction", "--void", "--user", "cy"},
    {"register", "retire", "B2", "--reason", "cracked"},
    {"register", "retire", "B2", "--reason", "cracked"},
    {"log", "add", "B2", "--rpm", "30000", "--minutes", "10", "--user", "cy"},
    {"log", "add", "Z9", "--rpm", "30000", "--minutes", "10", "--user", "cy"},
    {"register", "list"},
    {"register", "list", "--format", "csv"},
    {"register", "show", "A1", "--format", "json"},
    {"register", "show", "b 2"},
    {"log", "list"},
    {"log", "list", "A1", "--since", "2026-05-02", "--format", "json"},
    {"convert", "--rpm", "30000", "--serial", "A1"},
};

// Fixture for running rotaglen-cli as a child process against the PostgreSQL server that
// WithPostgres provides. A test runs store init on uri() first, then gives commands either the
// facility's store or an SQLite file under scratch, and judges them by exit status, stdout and
// stderr.
class CliRegisterStore : public pgstore::testing::WithPostgres {
protected:
    // With no arguments this is the superuser's address. The host is the folder of the server's
    // Unix socket, so no port is needed. An empty password leaves the parameter out altogether,
    // which also gives the form that the program prints in its messages.
    std::string uri(const std::string& user = std::string(PostgresServer::kSuperuser),
                    const std::string& password = {}) const
    {
        return "postgresql:///" + std::string(kDatabase) + "?host=" + server().socketFolder().string() +
               "&user=" + user + (password.empty() ? "" : "&password=" + password);
    }
    // Each call is a new process, so whatever one command leaves for the next must be in a store.
    // The fixed clock goes in ahead of env, so that "now" is noon on 2026-06-01 for each command
    // and checks on dates come out the same on any day.
    Ran run(std::vector<std::string> args, const std::vector<std::string>& env) const
    {
        std::vector<std::string> withClock = kClock;
        withClock.insert(withClock.end(), env.begin(), env.end());
        return RunIn(scratch, ROTAGLEN_CLI, args, withClock);
    }
    // GoogleTest builds a new fixture for each test, so lab files written under this folder are
    // not shared between tests.
    Scratch scratch;
};

// Runs each command of kWork twice, on the lab's file and then on the facility's store, and
// compares the two. Both stores build up state as the loop goes, so a row's outcome depends on the
// rows before it; adding, dropping or moving one can change later results.
TEST_F(CliRegisterStore, ALabsWorkSaysTheSameOnEitherStore)
{
    // The facility's store has to be initialised before use. The lab's file gets no such step: the
    // first command that writes to it makes it.
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string lab = scratch.path() + "/lab.sqlite";
    int refused = 0;
    for (const std::vector<std::string>& command : kWork) {
        // A copy, because kWork is shared and the facility's run below needs the command without
        // --store.
        std::vector<std::string> inLab = command;
        inLab.insert(inLab.end(), {"--store", lab});
        const Ran fromLab = run(inLab, {});
        // The facility's store named by the environment, as a PC is set up for it.
        const Ran fromFacility = run(command, {"ROTAGLEN_STORE=" + uri()});
        // The command as one line of words, so that a failure tells which row of the table it came
        // from.
        std::string said;
        for (const std::string& word : command)
            said += (said.empty() ? "" : " ") + word;
        // EXPECT and not ASSERT, so one difference does not hide those in later rows. As stdout
        // and stderr must match to the byte, no message that kWork brings out may name its store:
        // the two addresses differ.
        EXPECT_EQ(fromFacility.status, fromLab.status) << said << "\n" << fromFacility.err;
        EXPECT_EQ(fromFacility.out, fromLab.out) << said;
        EXPECT_EQ(fromFacility.err, fromLab.err) << said;
        // Counting the lab's refusals is enough, since the facility's status is compared with the
        // lab's just above. The total must be brought up to date when a row is added that is
        // refused.
        refused += fromLab.status != 0 ? 1 : 0;
    }
    // The work is refused where a lab is refused: a table with no refusals would hold nothing to.
    EXPECT_EQ(refused, 12);
}

// Registers a serial as a member of rotaglen_user and expects the refusal as one plain line, with
// nothing on stdout.
TEST_F(CliRegisterStore, AUserIsToldInOneLineWhatOnlyAManagerMayDo)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    // PostgreSQL rejects IN ROLE for a role that does not exist, so rotaglen_user must be there by
    // now. The role logs in with its own password, which uri() then has to carry.
    AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
    const std::string ada = uri("ada", "ada-pass");
    const Ran added = run({"register", "add", "A1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", ada}, {});
    EXPECT_NE(added.status, 0);
    EXPECT_EQ(added.out, "");
    // Built from uri("ada") without the password: the program was given the password in the
    // address, and must not repeat it in the message.
    EXPECT_EQ(added.err, "rotaglen-cli: " + uri("ada") +
                             ": cannot register a serial: only the facility's managers (the role rotaglen_manager) "
                             "may\n");
    // The same role may still read, so the refusal above is about the write and not about the
    // connection.
    const Ran listed = run({"register", "list", "--store", ada}, {});
    EXPECT_EQ(listed.status, 0) << listed.err;
}

TEST_F(CliRegisterStore, ALogImportIsRefusedNamingTheFacilitysStore)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string file = scratch.path() + "/log.csv";
    // One well-formed serial row, so that if the import did go through, A1 would turn up in the
    // listing below.
    clitest::WriteFile(file, "kind,serial,rotor,made\r\nserial,A1,SW 41Ti,2020-01-01\r\n");
    const Ran imported = run({"log", "import", file, "--store", uri()}, {});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err,
              "rotaglen-cli: log import writes into a lab's own store; " + uri() + " is the facility's store\n");
    // Status and message alone would not show whether rows were written before the refusal, so the
    // register is read back too.
    const Ran listed = run({"register", "list", "--format", "csv", "--store", uri()}, {});
    EXPECT_EQ(listed.out.find("A1"), std::string::npos) << listed.out;
}

// A run through psql as a user role and the same run through rotaglen-cli: the server refuses what
// the program refuses, and takes what it takes, at each side of a limit. The times are before the
// database's clock, which "now" is for psql, except the one an hour after it; the program's clock
// is kClock's.
struct PsqlRun {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest asks.
    const char* name;
    const char* serial;
    // Text, because it is passed as a command-line word and also pasted into the SQL.
    const char* rpm;
    const char* at;    // for rotaglen-cli --at
    // Pasted into the INSERT unquoted, so the server works it out. That lets the future case be an
    // hour after the server's own clock, while the program's case is 13:00 against a kClock of
    // 12:00.
    const char* epoch; // the same for psql, an SQL expression of seconds since 1970
    // One expectation for both sides: psql and the program must agree on each row.
    bool allowed;
};
// Cases come mostly in pairs on either side of a limit: 41000 and 41001 rpm, or 23:59 and 00:00
// the next minute. L1's 10500 lies between the 12000 its rotor was added with and the 10000 it was
// edited to, so it is refused only if the edit reaches a serial registered before it.
const PsqlRun kPsqlRuns[] = {
    {"AtTheModelsMaximum", "Y1", "41000", "2026-05-01T10:00Z", "1777629600", true},
    {"AboveTheModelsMaximum", "Y1", "41001", "2026-05-01T10:00Z", "1777629600", false},
    {"AboveTheEditedMaximumOfARotorOfMyRotors", "L1", "10500", "2026-05-01T10:00Z", "1777629600", false},
    {"AtTheEditedMaximumOfARotorOfMyRotors", "L1", "10000", "2026-05-01T10:00Z", "1777629600", true},
    {"InTheFuture", "Y1", "30000", "2026-06-01T13:00Z",
     "pg_catalog.floor(EXTRACT(EPOCH FROM pg_catalog.now()))::bigint + 3600", false},
    {"TheDayBeforeTheRotorWasMade", "Y2", "30000", "2025-12-31T23:59Z", "1767225540", false},
    {"TheDayTheRotorWasMade", "Y2", "30000", "2026-01-01T00:00Z", "1767225600", true},
    // Retired 5 years after 2020-01-01 by the calendar: on 2025-01-01.
    {"TheLastDayOfItsYears", "Y3", "30000", "2024-12-31T23:59Z", "1735689540", true},
    {"TheDayItsYearsAreUp", "Y3", "30000", "2025-01-01T00:00Z", "1735689600", false},
    // Inspected every 1.5 years from 2020-02-29: 2021-02-28 and 182 days (0.5 x 365.2425, down), 2021-08-29.
    {"TheDayBeforeAnInspectionIsDueByYears", "Y4", "30000", "2021-08-28T12:00Z", "1630152000", true},
    {"TheDayAnInspectionIsDueByYears", "Y4", "30000", "2021-08-29T00:00Z", "1630195200", false},
};

// Adds a row of kPsqlRuns to the fixture, so each row runs as a test of its own with its own
// set-up.
class CliPsqlRuns : public CliRegisterStore, public ::testing::WithParamInterface<PsqlRun> {};

TEST_P(CliPsqlRuns, AUserWithPsqlLogsNoRunTheProgramRefuses)
{
    // The trailing underscore keeps the row apart from the fixture's run(), which the body also
    // calls.
    const PsqlRun& run_ = GetParam();
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    // Registers the serials for the whole table, whichever row is being tested. Order counts: a
    // rotor before its serial, a serial before its rules, and L1 before Lab A's edit. The first
    // entry spells out its type because the loop deduces the list's element type from it; the bare
    // braces after it could not supply one.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80"},
          {"register", "add", "L1", "--rotor", "Lab A", "--made", "2020-01-01"},
          {"rotor", "edit", "Lab A", "--max-speed", "10000"},
          {"register", "add", "Y1", "--rotor", "SW 41Ti", "--made", "2020-01-01"},
          {"register", "add", "Y2", "--rotor", "SW 41Ti", "--made", "2026-01-01"},
          {"register", "add", "Y3", "--rotor", "SW 41Ti", "--made", "2020-01-01"},
          {"register", "rules", "--serial", "Y3", "--max-years", "5"},
          {"register", "add", "Y4", "--rotor", "SW 41Ti", "--made", "2020-02-29"},
          {"register", "rules", "--serial", "Y4", "--inspect-every-years", "1.5"}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--store", uri()});
        const Ran done = run(args, {});
        ASSERT_EQ(done.status, 0) << done.err;
    }
    AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
    // Takes the serial's id by a SELECT, so a misspelt serial would insert no row and still
    // succeed; the count of lines at the end catches that. "user" is quoted because it is a
    // reserved word in PostgreSQL.
    const std::string sql = std::string("INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, "
                                        "minutes, voids) SELECT id, 1, ") +
                            run_.epoch + ", 'ada', " + run_.rpm + ", 10, 0 FROM rotaglen.serial WHERE serial = '" +
                            run_.serial + "'";
    // An empty string means the server took the statement; otherwise it holds what went wrong.
    // This goes straight to the table as ada, past the program's own checks, so a refusal here
    // comes from the database.
    const std::string byPsql = RunSql(server().conninfo(kDatabase, "ada") + " password=ada-pass", sql);
    // The same run by the same role through the program. Where it is allowed it comes second, so
    // the program also has to number its run after one it did not write.
    const Ran byCli = run({"log", "add", run_.serial, "--rpm", run_.rpm, "--minutes", "10", "--at", run_.at,
                           "--user", "ada", "--store", uri("ada", "ada-pass")},
                          {});
    if (run_.allowed) {
        EXPECT_EQ(byPsql, "");
        EXPECT_EQ(byCli.status, 0) << byCli.err;
    } else {
        EXPECT_NE(byPsql, "");
        EXPECT_EQ(byCli.status, 1) << byCli.out;
        EXPECT_EQ(Lines(byCli.err).size(), 1u) << byCli.err;
    }
    // What psql could log, the program reads back and counts as its own.
    const Ran listed = run({"log", "list", run_.serial, "--format", "csv", "--store", uri()}, {});
    // Three lines are the heading, psql's run and the program's run; one line is the heading
    // alone, so neither refused attempt left a row.
    EXPECT_EQ(Lines(listed.out).size(), run_.allowed ? 3u : 1u) << listed.out;
}

// Names each test after its row, as in
// Runs/CliPsqlRuns.AUserWithPsqlLogsNoRunTheProgramRefuses/InTheFuture, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Runs, CliPsqlRuns, ::testing::ValuesIn(kPsqlRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRegisterStore, TheServerRefusesARunWithNoNumberOfRpmOrMinutesAndOneOfARemovedRotor)
{
    ASSERT_EQ(run({"store", "init", "--store", uri()}, {}).status, 0);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80"},
          {"register", "add", "L1", "--rotor", "Lab A", "--made", "2020-01-01"},
          {"register", "add", "Y1", "--rotor", "SW 41Ti", "--made", "2020-01-01"}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--store", uri()});
        ASSERT_EQ(run(args, {}).status, 0);
    }
    AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
    // rpm and minutes are pasted in as SQL text, so a caller can pass NULL or a quoted 'NaN' as
    // well as a number. The run number is fixed at 1, which stays free as long as the serial's
    // earlier inserts were refused.
    const auto insert = [&](const std::string& serial, const std::string& rpm, const std::string& minutes) {
        return RunSql(server().conninfo(kDatabase, "ada") + " password=ada-pass",
                      "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
                      "SELECT id, 1, 1777629600, 'ada', " + rpm + ", " + minutes +
                          ", 0 FROM rotaglen.serial WHERE serial = '" + serial + "'");
    };
    // A plain test of "above 0" would not stop the first three: PostgreSQL ranks NaN above other
    // numbers, Infinity is above 0 too, and a CHECK that comes out NULL counts as met. Each pair
    // spoils one value and keeps the other ordinary, so the refusal is owed to that one.
    for (const auto& [rpm, minutes] : std::vector<std::pair<std::string, std::string>>{
             {"'NaN'", "10"}, {"'Infinity'", "10"}, {"NULL", "10"}, {"0", "10"}, {"-5", "10"},
             {"30000", "'NaN'"}, {"30000", "'Infinity'"}, {"30000", "NULL"}, {"30000", "0"}})
        EXPECT_NE(insert("Y1", rpm, minutes), "") << rpm << " rpm, " << minutes << " minutes";
    // Lab A removed: its serial is of no rotor, and the program and the server both refuse its run.
    ASSERT_EQ(run({"rotor", "remove", "Lab A", "--store", uri()}, {}).status, 0);
    // 5000 rpm is well within the 12000 Lab A had, so the speed cannot be the reason for the
    // refusal.
    EXPECT_NE(insert("L1", "5000", "10"), "");
    const Ran byCli = run({"log", "add", "L1", "--rpm", "5000", "--minutes", "10", "--at", "2026-05-01T10:00Z", "--user",
                           "ada", "--store", uri("ada", "ada-pass")},
                          {});
    EXPECT_NE(byCli.status, 0);
    EXPECT_NE(byCli.err.find("is no rotor the planner knows now"), std::string::npos) << byCli.err;
    // Put back, it takes runs again.
    ASSERT_EQ(run({"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80", "--store", uri()}, {}).status, 0);
    // L1 itself was not touched: a rotor of the same name is enough to make it usable again. Run
    // number 1 is still free because the insert before the removal was undone was refused.
    EXPECT_EQ(insert("L1", "5000", "10"), "");
}

// Takes a current store back to format 3 by hand, upgrades it, and checks that a serial registered
// beforehand is held to its model's speed. The trigger is dropped before its function, since
// PostgreSQL will not drop a function that a trigger still uses.
TEST_F(CliRegisterStore, AnUpgradeFromTheFormatThatKeptNoModelSpeedHoldsTheSerialsToIt)
{
    ASSERT_EQ(run({"store", "init", "--store", uri()}, {}).status, 0);
    ASSERT_EQ(run({"register", "add", "Y1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", uri()}, {}).status, 0);
    // The store as the format before kept it.
    AsSuperuser("DROP TRIGGER keep_model_speed ON rotaglen.rotor; DROP FUNCTION rotaglen.keep_model_speed(); "
                "ALTER TABLE rotaglen.serial DROP COLUMN model_max_rpm; UPDATE rotaglen.store_format SET format = 3");
    const Ran upgraded = run({"store", "upgrade", "--store", uri()}, {});
    ASSERT_EQ(upgraded.status, 0) << upgraded.err;
    EXPECT_EQ(upgraded.out, uri() + " brought from format 3 to format 4\n");
    // The % marks where the rpm goes. There is no WHERE because Y1 is the store's one serial; a
    // second would make the statement insert a run for each.
    const std::string runAt = "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
                              "SELECT id, 1, 1777629600, 'ada', %, 10, 0 FROM rotaglen.serial";
    const auto at = [&](const std::string& rpm) { return RunSql(conninfo(), runAt.substr(0, runAt.find('%')) + rpm +
                                                                                runAt.substr(runAt.find('%') + 1)); };
    // The refused speed goes first: it leaves no row, so run number 1 is still free for 41000.
    // Taken the other way round, 41001 could fail over the number and prove nothing about the
    // speed.
    EXPECT_NE(at("41001"), "");
    EXPECT_EQ(at("41000"), "");
}

// A lab's file with My rotors and the whole of kWork's register and log in it.
class CliRegisterCopy : public CliRegisterStore {
protected:
    // A skip in the base SetUp only returns from that function, so it has to be looked for here
    // before a server is used that may not be there. A failed ASSERT in SetUp keeps the test body
    // from running.
    void SetUp() override
    {
        CliRegisterStore::SetUp();
        if (IsSkipped())
            return;
        const Ran made = run({"store", "init", "--store", uri()}, {});
        ASSERT_EQ(made.status, 0) << made.err;
        lab = scratch.path() + "/lab.sqlite";
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80"},
              {"register", "add", "L1", "--rotor", "Lab A", "--made", "2024-01-01"},
              {"log", "add", "L1", "--rpm", "12000", "--minutes", "5", "--at", "2026-05-05T08:00Z", "--user", "di"}}) {
            std::vector<std::string> inLab = command;
            inLab.insert(inLab.end(), {"--store", lab});
            const Ran done = run(inLab, {});
            ASSERT_EQ(done.status, 0) << done.err;
        }
        // Results are not checked, because some of these commands are meant to be refused. The
        // first test covers what they say.
        for (const std::vector<std::string>& command : kWork) {
            std::vector<std::string> inLab = command;
            inLab.insert(inLab.end(), {"--store", lab});
            run(inLab, {});
        }
    }
    // What `command` says of the lab's file and of the facility's store.
    void expectTheSame(const std::vector<std::string>& command) const
    {
        std::vector<std::string> inLab = command;
        inLab.insert(inLab.end(), {"--store", lab});
        const Ran fromLab = run(inLab, {});
        const Ran fromFacility = run(command, {"ROTAGLEN_STORE=" + uri()});
        std::string said;
        for (const std::string& word : command)
            said += word + " ";
        EXPECT_EQ(fromLab.status, 0) << said << fromLab.err;
        EXPECT_EQ(fromFacility.status, fromLab.status) << said << fromFacility.err;
        EXPECT_EQ(fromFacility.out, fromLab.out) << said;
        EXPECT_EQ(fromFacility.err, fromLab.err) << said;
    }
    // The lines a facility store's listing gives.
    std::size_t linesOf(const std::vector<std::string>& command) const
    {
        std::vector<std::string> inFacility = command;
        inFacility.insert(inFacility.end(), {"--format", "csv", "--store", uri()});
        const Ran listed = run(inFacility, {});
        EXPECT_EQ(listed.status, 0) << listed.err;
        return Lines(listed.out).size();
    }
    // Path of the lab's SQLite file, empty until SetUp has got as far as making the facility's
    // store.
    std::string lab;
};

TEST_F(CliRegisterCopy, ALabsWholeStoreSaysTheSameFromTheFacilitysAfterACopy)
{
    const Ran copied = run({"store", "copy", lab, uri()}, {});
    ASSERT_EQ(copied.status, 0) << copied.err;
    // One rotor, because Lab A is the lab's own; SW 41Ti was never added by a command. The line
    // gives no count of serials or runs, so those are checked by the listings that follow.
    EXPECT_EQ(copied.out, "copied 1 rotor from " + lab + " to " + uri() + "\n");
    EXPECT_EQ(copied.err, "");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rotors"}, {"register", "list"}, {"register", "list", "--format", "csv"},
          {"register", "list", "--format", "json"}, {"register", "show", "A1", "--format", "json"},
          {"register", "show", "B2", "--format", "json"}, {"register", "show", "L1", "--format", "json"},
          {"log", "list"}, {"log", "list", "--format", "csv"}, {"log", "list", "--format", "json"}})
        expectTheSame(command);
    // The log goes on from where the lab's left off: the next run and correction take the same
    // numbers, and the rules copied hold the next run to the same limits.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"log", "add", "L1", "--rpm", "11000", "--minutes", "5", "--at", "2026-05-30T08:00Z",
                                   "--user", "di"},
          {"log", "correct", "1", "--reason", "ran 6 minutes", "--minutes", "6", "--user", "di"},
          {"log", "list", "L1", "--format", "csv"}, {"register", "show", "A1", "--format", "json"}})
        expectTheSame(command);
    // 12500 rpm is above Lab A's 12000, so both stores must refuse it, in the same words. The
    // facility's run has to come first: --store is then appended to this same vector for the
    // lab's.
    std::vector<std::string> tooMany = {"log", "add", "L1", "--rpm", "12500", "--minutes", "5", "--user", "bo"};
    const Ran refused = run(tooMany, {"ROTAGLEN_STORE=" + uri()});
    tooMany.insert(tooMany.end(), {"--store", lab});
    const Ran refusedInLab = run(tooMany, {});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(refused.err, refusedInLab.err);
}

TEST_F(CliRegisterCopy, ACopyTheServerRefusesPartWayLeavesTheStoreEmpty)
{
    // The facility's server holds a rule of its own on the log: the lab's run at 42000 rpm breaks it,
    // after its rotors, serials, rules and first runs were added.
    AsSuperuser("ALTER TABLE rotaglen.log_entry ADD CONSTRAINT slow_runs CHECK (rpm < 41500)");
    // The correction in kWork to 42000 rpm is what breaks the added rule; the runs at 41000 and
    // below pass it. So the copy fails after some rows have gone in, which is the case a rollback
    // has to undo.
    const Ran refused = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    // The one line must name the constraint, so the reader can tell which of the server's rules
    // stopped the copy.
    EXPECT_NE(refused.err.find("slow_runs"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    AsSuperuser("ALTER TABLE rotaglen.log_entry DROP CONSTRAINT slow_runs");
    // --maker mine narrows the list to rotors the lab added itself. One line is the heading, so
    // Lab A is gone again.
    EXPECT_EQ(linesOf({"rotors", "--maker", "mine"}), 1u);
    EXPECT_EQ(linesOf({"register", "list"}), 1u);
    EXPECT_EQ(linesOf({"log", "list"}), 1u);
    // The log's check of new runs is on again: a run past the rules is refused by the server itself.
    EXPECT_NE(RunSql(conninfo(), "INSERT INTO rotaglen.serial (serial, folded_serial, model, made, retired, "
                                 "folded_model) VALUES ('Q1', 'q1', 'SW 41Ti', '2020-01-01', 1, 'sw 41ti');"
                                 "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, "
                                 "voids) SELECT id, 1, 0, 'x', 1000, 1, 0 FROM rotaglen.serial"),
              "");
    // Succeeds only on an empty store, so it also shows that neither the failed copy nor the Q1
    // statement just above left anything behind.
    const Ran copied = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(copied.status, 0) << copied.err;
    expectTheSame({"log", "list", "--format", "json"});
}

TEST_F(CliRegisterCopy, ACopyIntoAFacilityStoreThatHoldsAnythingIsRefusedNamingIt)
{
    const Ran first = run({"store", "copy", lab, uri()}, {});
    ASSERT_EQ(first.status, 0) << first.err;
    // The same copy again: the store now holds Lab A from the first one, and that is the reason
    // the message gives.
    const Ran again = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "rotaglen-cli: " + uri() +
                             ": store copy refused: the store already holds rotors; copy only into an empty store\n");

    // A facility store of no rotors but a serial: the lab's register is not mixed into its own.
    const std::string second = "postgresql:///second?host=" + server().socketFolder().string() + "&user=" +
                               std::string(PostgresServer::kSuperuser);
    // Sent through the postgres database, as the new one cannot be connected to until it exists.
    ASSERT_EQ(RunSql(server().conninfo("postgres"), "CREATE DATABASE second"), "");
    ASSERT_EQ(run({"store", "init", "--store", second}, {}).status, 0);
    ASSERT_EQ(run({"register", "add", "Z1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", second}, {}).status, 0);
    // A lab file with a serial of a catalogue model and no rotor of its own. Neither side then has
    // rotors to clash over, so the refusal has to come from the register.
    const std::string onlyCatalogue = scratch.path() + "/catalogue-only.sqlite";
    ASSERT_EQ(run({"register", "add", "A1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", onlyCatalogue}, {})
                  .status,
              0);
    const Ran mixed = run({"store", "copy", onlyCatalogue, second}, {});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.err, "rotaglen-cli: " + second +
                             ": store copy refused: the store already holds a register of serials; copy only into an "
                             "empty store\n");
    const Ran kept = run({"register", "list", "--format", "csv", "--store", second}, {});
    // The heading and Z1: the lab's A1 was not added, and the facility's own serial is still
    // there.
    EXPECT_EQ(Lines(kept.out).size(), 2u) << kept.out;
}

} // namespace
} // namespace rotaglen::clitest
