// The register and run log in the facility store, against a real PostgreSQL server: the lab file's
// answers, roles held by the server to plain SQL as psql sends it, and PCs racing for the last run a
// rule allows. Every life rule here is written for the test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "WithPostgres.h"
#include "pgstore/FacilityRegister.h"
#include "pgstore/FacilitySchema.h"
#include "rotorlog/LogDates.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::pgstore {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using rotorstore::Inspection;
using rotorstore::RotorRegister;
using testing::RunSql;
using testing::WithPostgres;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
// Passed as the present to the calls below, so that dates such as 30 May and 2 June 2026 stay
// before and after it whenever the test runs.
const Instant kNow = Instant(D(2026, 6, 1)) + hours(12);

RegisteredRotor Serial(std::string serial, std::string model = "SW 41Ti")
{
    RegisteredRotor rotor;
    rotor.serial = std::move(serial);
    rotor.model = std::move(model);
    rotor.made = D(2020, 1, 1);
    return rotor;
}

// The user here is the name written in the run, separate from the role the connection logs in as;
// tests that log as bo pass "bo" to make the two agree.
LoggedRun ARun(std::string serial, double rpm = 30000, Instant at = kNow - hours(1), std::string user = "ada")
{
    LoggedRun run;
    run.serial = std::move(serial);
    run.at = at;
    run.user = std::move(user);
    run.rpm = rpm;
    run.minutes = 60;
    return run;
}

// Keeps the reason in the line, so comparing two stores' lines compares the wording of their
// refusals and not just whether they refused.
template <class Value> std::string Said(const rotorstore::Outcome<Value>& outcome)
{
    return outcome ? std::string("done") : "refused: " + outcome.error().reason;
}

// What a register answers over one lab's day of work, as lines, for both stores to give alike.
template <class Register> std::vector<std::string> Day(Register& store)
{
    // Each step adds a line whether it succeeds or is refused, so a difference between stores
    // shows up at the step that caused it. Later steps build on the state the earlier ones leave,
    // so their order matters.
    std::vector<std::string> said;
    said.push_back(Said(store.add(Serial("A1"))));
    // Differs from "A1" only in case and a space, which puts to both stores the question whether
    // it is the same serial.
    said.push_back(Said(store.add(Serial("a 1"))));
    said.push_back(Said(store.add(Serial("B2"))));
    said.push_back(Said(store.add(Serial("C3", "No such rotor"))));
    LifeRules rules;
    // Three rules that come into play at different points of A1's day: a lower speed of 36000 rpm
    // after 2 runs, an inspection after 3, and the end of its life at 4.
    rules.maxRuns = 4;
    rules.inspectEveryRuns = 3;
    rules.derating = {{2, 36000}};
    said.push_back(Said(store.setModelRules("SW 41Ti", rules)));
    LifeRules own;
    // B2 gets a limit of its own, 2, beside the model's 4, so the stores must also agree on which
    // rules hold for it.
    own.maxRuns = 2;
    said.push_back(Said(store.setSerialRules("B2", own)));
    said.push_back(Said(store.log(ARun("A1", 41000), kNow)));
    said.push_back(Said(store.log(ARun("A1", 40000), kNow)));
    // The words in brackets are labels added here for both stores alike; they do not come from the
    // store and say what the step is meant to meet. The same 40000 rpm was asked for just before,
    // so only the run count differs.
    said.push_back(Said(store.log(ARun("A1", 40000), kNow)) + " (derated after 2 runs)");
    said.push_back(Said(store.log(ARun("A1", 36000), kNow)));
    said.push_back(Said(store.log(ARun("A1", 36000), kNow)) + " (inspection due)");
    // 2 June is the day after `kNow` and the next line's 30 May is before it, so the two
    // inspections ask about a future date and a past one.
    said.push_back(Said(store.inspected("A1", Inspection{D(2026, 6, 2), "bo", "cracks: none"}, kNow)));
    said.push_back(Said(store.inspected("A1", Inspection{D(2026, 5, 30), "bo", std::nullopt}, kNow)));
    said.push_back(Said(store.log(ARun("A1", 36000), kNow)) + " (4th run)");
    said.push_back(Said(store.log(ARun("A1", 36000), kNow)) + " (past 4 runs)");
    const auto first = store.log(ARun("B2"), kNow);
    said.push_back(Said(first));
    // If the log was refused there is no id to read, so 0 is passed instead and the day goes on;
    // the difference then shows in the lines. The next step voids the same run again, and the one
    // after it names run 999, which the day never logs.
    const auto voided = store.correct(Correction{0, first ? first->id : 0, {}, "ada", "logged twice", true, {}, {}}, kNow);
    said.push_back(Said(voided));
    said.push_back(Said(store.correct(Correction{0, first ? first->id : 0, {}, "ada", "again", true, {}, {}}, kNow)));
    said.push_back(Said(store.correct(Correction{0, 999, {}, "ada", "no such", true, {}, {}}, kNow)));
    said.push_back(Said(store.retire("B2", "cracked")));
    // Repeated on purpose, to compare the answers for a serial that is already retired.
    said.push_back(Said(store.retire("B2", "cracked")));
    said.push_back(Said(store.log(ARun("B2"), kNow)) + " (retired)");
    said.push_back(Said(store.log(ARun("Z9"), kNow)));
    // A list that fails adds no lines, which still shows as a difference if the other store's list
    // succeeds.
    const auto list = store.list(kNow);
    if (list)
        for (const rotorstore::RegisterEntry& entry : list->entries)
            said.push_back(entry.rotor.serial + " " + entry.model.name + ": " + std::to_string(entry.status.runs) +
                           " runs, " + (entry.status.runsLeft ? std::to_string(*entry.status.runsLeft) : "-") +
                           " left, " + std::to_string(entry.status.maxSpeedInForce) + " rpm, " +
                           (entry.status.retired ? "retired: " + entry.status.retiredBecause : "in service"));
    // Runs and corrections are added in the order the store returns them, so the stores must agree
    // on order as well as content.
    const auto runs = store.runs();
    if (runs) {
        for (const LoggedRun& run : runs->runs)
            said.push_back("run of " + run.serial + " at " + std::to_string(run.rpm) + " by " + run.user);
        for (const Correction& correction : runs->corrections)
            said.push_back("correction of " + std::to_string(correction.runId) + ": " + correction.reason);
    }
    return said;
}

// Gives each test an initialised store and three login roles: boss as a manager, ada and bo as
// users. Two users are needed to show that one cannot correct the other's runs.
class FacilityRegisterTest : public WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        // The base SetUp may have skipped or failed, and neither stops this function by itself;
        // without the check it would go on to connect to a server that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto connection = Connection::Open(conninfo());
        ASSERT_TRUE(connection) << connection.error().reason;
        ASSERT_TRUE(InitStore(connection.value()));
        // IN ROLE needs the group role to exist already, and the password has to be the name and
        // "-pass" because as() builds it that way.
        AsSuperuser("CREATE ROLE boss LOGIN PASSWORD 'boss-pass' IN ROLE rotaglen_manager");
        AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
        AsSuperuser("CREATE ROLE bo LOGIN PASSWORD 'bo-pass' IN ROLE rotaglen_user");
    }
    std::string as(const std::string& role) const { return conninfo(role) + " password=" + role + "-pass"; }
    // Returns a new register on each call, logged in as boss.
    FacilityRegister manager() const { return FacilityRegister(as("boss")); }
    // The server's refusal of `sql` sent by `role` as psql sends it; "" when it ran.
    std::string sent(const std::string& role, const std::string& sql) const { return RunSql(as(role), sql); }
};

// Runs the same day through the SQLite lab file and the PostgreSQL store and compares the lines,
// so the lab file's answers serve as the expected values and none are written out here.
TEST_F(FacilityRegisterTest, GivesTheLabFilesAnswersToADaysWork)
{
    FacilityRegister facility = manager();
    const std::filesystem::path folder = server().folder().parent_path() / ("lab-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    RotorRegister lab(folder / "rotors.sqlite");
    const std::vector<std::string> labSaid = Day(lab);
    const std::vector<std::string> facilitySaid = Day(facility);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(facilitySaid, labSaid);
    // The day holds refusals of every kind and the statuses they leave; a day that refused nothing
    // would prove nothing.
    EXPECT_GT(std::count_if(labSaid.begin(), labSaid.end(), [](const std::string& line) {
                  return line.starts_with("refused");
              }),
              8);
}

// Damages rows as the superuser and checks that each bad one is left out with a reason while the
// sound ones are still read.
TEST_F(FacilityRegisterTest, ReadsEveryRowWithTheLabsChecksAndItsOwn)
{
    FacilityRegister facility = manager();
    // The order of the adds fixes the ids the messages below quote: A1 is 1, B2 is 2 and C3 is 3.
    ASSERT_TRUE(facility.add(Serial("A1")));
    ASSERT_TRUE(facility.add(Serial("B2")));
    ASSERT_TRUE(facility.log(ARun("A1"), kNow));
    // What only the store's owner could write: a serial with no day, a run at no speed.
    AsSuperuser("UPDATE rotaglen.serial SET made = 'yesterday' WHERE serial = 'B2'");
    ASSERT_TRUE(facility.add(Serial("C3")));
    // Changes the folded model alone, so it no longer agrees with the model "SW 41Ti" stored
    // beside it.
    AsSuperuser("UPDATE rotaglen.serial SET folded_model = 'sw55ti' WHERE serial = 'C3'");
    // The trigger is switched off so that the bad run below is not checked on its way in and the
    // reading side has to catch it.
    AsSuperuser("ALTER TABLE rotaglen.log_entry DISABLE TRIGGER check_entry");
    AsSuperuser("INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
                "SELECT id, 2, 1780000000, 'x', -5, 10, 0 FROM rotaglen.serial WHERE serial = 'A1'");
    const auto list = facility.list(kNow);
    ASSERT_TRUE(list) << list.error().reason;
    ASSERT_EQ(list->entries.size(), 1u);
    // The reasons are compared by position, so B2 (id 2) is expected before C3 (id 3).
    ASSERT_EQ(list->leftOut.size(), 2u);
    EXPECT_EQ(list->leftOut[0].reason, "serial 2 \"B2\" is left out: a date of it is not a day in ISO 8601");
    EXPECT_EQ(list->leftOut[1].reason, "serial 3 \"C3\" is left out: its folded model does not match its model");
    const auto runs = facility.runs();
    ASSERT_TRUE(runs) << runs.error().reason;
    EXPECT_EQ(runs->runs.size(), 1u);
    ASSERT_EQ(runs->leftOut.size(), 1u);
    EXPECT_NE(runs->leftOut[0].reason.find("log entry 2 is left out"), std::string::npos) << runs->leftOut[0].reason;
}

// What each role may send as psql sends it, held by the server: the refusal's words, or "" where it
// is allowed. Runs are logged by ada (entry 1) and bo (entry 2) on A1 first, and by ada on D4
// (entry 3); B2 is retired.
struct Sent {
    const char* role;
    const char* sql;
    const char* refusal; // a part of the server's message; "" where it runs
};
// The statements run from top to bottom on one store, and those that are allowed change it for the
// ones after, so moving, adding or dropping one can alter later answers. On A1, runs 1 and 2
// exist; ada adds 3 and voids 1, leaving 2 that count; run 4 makes 3, and run 5 is refused by the
// limit of 3. On D4, run 2 is refused at 25000 rpm but logged at 15000, and then run 3 waits for
// an inspection.
const Sent kSent[] = {
    {"ada", "INSERT INTO rotaglen.serial (serial, folded_serial, model, made, retired) "
            "VALUES ('X', 'X', 'SW 41Ti', '2020-01-01', 0)", "permission denied for table serial"},
    {"ada", "UPDATE rotaglen.serial SET retired = 0, retired_reason = NULL", "permission denied for table serial"},
    {"ada", "INSERT INTO rotaglen.life_rules (folded_model, max_runs) VALUES ('sw41ti', 1000)",
     "permission denied for table life_rules"},
    {"ada", "DELETE FROM rotaglen.life_rules", "permission denied for table life_rules"},
    {"ada", "INSERT INTO rotaglen.inspection (serial_id, on_date, after_run, \"user\") VALUES (1, '2026-05-01', 2, 'ada')",
     "permission denied for table inspection"},
    {"ada", "UPDATE rotaglen.log_entry SET rpm = 1000", "permission denied for table log_entry"},
    {"ada", "DELETE FROM rotaglen.log_entry", "permission denied for table log_entry"},
    {"ada", "TRUNCATE rotaglen.log_entry", "permission denied for table log_entry"},
    {"ada", "ALTER TABLE rotaglen.log_entry DISABLE TRIGGER check_entry", "must be owner of table log_entry"},
    {"ada", "ALTER TABLE rotaglen.log_entry DISABLE ROW LEVEL SECURITY", "must be owner of table log_entry"},
    // A run logged as another role.
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids, logged_by) "
            "VALUES (1, 3, 1780000000, 'bo', 1000, 10, 0, 'bo')", "permission denied for table log_entry"},
    // bo's run voided by ada.
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, corrects, at, \"user\", voids, reason) "
            "VALUES (1, 2, 2, 1780000000, 'ada', 1, 'not run')", "row-level security"},
    // A run out of its serial's sequence, or on a retired serial, from psql.
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (1, 1, 1780000000, 'ada', 1000, 10, 0)", "is not the next of its runs"},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (2, 1, 1780000000, 'ada', 1000, 10, 0)", "is retired"},
    // What ada may do: her own run, next in sequence, and a correction of it.
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (1, 3, 1780000000, 'ada', 1000, 10, 0)", ""},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, corrects, at, \"user\", voids, reason) "
            "VALUES (1, 1, 1, 1780000000, 'ada', 1, 'not run')", ""},
    {"ada", "SELECT count(*) FROM rotaglen.log_entry", ""},
    // What the life rules counted in runs forbid, from psql as from the program: A1's model allows 3
    // runs (one of its 4 is void), D4's own rules a lower speed after 1 run and an inspection every 2.
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (1, 4, 1780000000, 'ada', 1000, 10, 0)", ""},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (1, 5, 1780000000, 'ada', 1000, 10, 0)", "has had the 3 runs its rules allow"},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (4, 2, 1780000000, 'ada', 25000, 10, 0)", "above the 20000 rpm in force"},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (4, 2, 1780000000, 'ada', 15000, 10, 0)", ""},
    {"ada", "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
            "VALUES (4, 3, 1780000000, 'ada', 15000, 10, 0)", "must be inspected before its next run"},
    // Nor may a serial be moved to another model's rules behind the program's back.
    {"ada", "UPDATE rotaglen.serial SET folded_model = 'none' WHERE id = 4", "permission denied for table serial"},
    // A manager neither changes nor removes the log.
    {"boss", "UPDATE rotaglen.log_entry SET rpm = 1000", "permission denied for table log_entry"},
    {"boss", "DELETE FROM rotaglen.inspection", "permission denied for table inspection"},
    {"boss", "UPDATE rotaglen.serial SET retired = 1, retired_reason = 'worn' WHERE id = 1", ""},
    // Nor a serial's model, or the model's maximum speed its runs are held to.
    {"boss", "UPDATE rotaglen.serial SET model_max_rpm = 99000 WHERE id = 1", "permission denied for table serial"},
    {"boss", "UPDATE rotaglen.serial SET model = 'SW 55Ti', folded_model = 'sw 55ti' WHERE id = 1",
     "permission denied for table serial"},
};

// Builds the state that the statements in `kSent` take for granted, then sends each one under its
// own role over a plain connection, so that the server and not the program has to refuse it.
TEST_F(FacilityRegisterTest, HoldsEveryRoleToItsRightsAsPsqlSendsThem)
{
    FacilityRegister facility = manager();
    ASSERT_TRUE(facility.add(Serial("A1")));
    ASSERT_TRUE(facility.add(Serial("B2")));
    // The first run must be ada's and the second bo's: the statements name entries 1 and 2 by
    // number and expect ada to be able to void only the first.
    ASSERT_TRUE(FacilityRegister(as("ada")).log(ARun("A1"), kNow));
    ASSERT_TRUE(FacilityRegister(as("bo")).log(ARun("A1", 30000, kNow - hours(1), "bo"), kNow));
    ASSERT_TRUE(facility.retire("B2", "cracked"));
    // No statement uses C3; it takes id 3, which leaves D4 the id 4 written in the SQL.
    ASSERT_TRUE(facility.add(Serial("C3")));
    ASSERT_TRUE(facility.add(Serial("D4")));
    LifeRules ofModel;
    // Set only now, when A1 has 2 runs, so the statements have one run left before the limit and
    // gain another when ada voids her first.
    ofModel.maxRuns = 3;
    ASSERT_TRUE(facility.setModelRules("SW 41Ti", ofModel));
    LifeRules ofD4;
    ofD4.inspectEveryRuns = 2;
    ofD4.derating = {{1, 20000}};
    ASSERT_TRUE(facility.setSerialRules("D4", ofD4));
    // D4's first run is at 30000 rpm, which its rules still allow: the lower speed of 20000 begins
    // after 1 run, so it binds from the second.
    ASSERT_TRUE(FacilityRegister(as("ada")).log(ARun("D4"), kNow));
    for (const Sent& each : kSent) {
        const std::string said = sent(each.role, each.sql);
        // An empty refusal needs its own branch, because find("") matches at position 0 of any
        // text and would let an unexpected refusal pass.
        if (std::string(each.refusal).empty())
            EXPECT_EQ(said, "") << each.role << ": " << each.sql;
        else
            EXPECT_NE(said.find(each.refusal), std::string::npos) << each.role << ": " << each.sql << "\n" << said;
    }
    EXPECT_EQ(RunSql(conninfo(), "SELECT 1 FROM rotaglen.log_entry WHERE logged_by <> 'ada' AND logged_by <> 'bo'"),
              "");
}

// Sends a manager's tasks through the program as ada and checks that they are refused, with the
// full wording compared where it matters most, and that a run can be corrected by the role that
// logged it but not by another user.
TEST_F(FacilityRegisterTest, RefusesAUsersManagersWorkThroughTheProgramInOneLine)
{
    ASSERT_TRUE(manager().add(Serial("A1")));
    // Logged by bo so that ada has someone else's run to try to correct; as the first entry of a
    // new store it is the "run 1" in the message below.
    const auto logged = FacilityRegister(as("bo")).log(ARun("A1", 30000, kNow - hours(1), "bo"), kNow);
    ASSERT_TRUE(logged);
    FacilityRegister ada(as("ada"));
    const auto added = ada.add(Serial("X1"));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().reason, ada.shown() + ": cannot register a serial: only the facility's managers (the "
                                                  "role rotaglen_manager) may");
    // shown() goes into messages, so it must not carry the password from the connection string.
    EXPECT_EQ(ada.shown().find("ada-pass"), std::string::npos);
    LifeRules rules;
    rules.maxRuns = 1000;
    EXPECT_FALSE(ada.setModelRules("SW 41Ti", rules));
    EXPECT_FALSE(ada.setSerialRules("A1", rules));
    EXPECT_FALSE(ada.retire("A1", "worn"));
    EXPECT_FALSE(ada.inspected("A1", Inspection{D(2026, 5, 1), "ada", std::nullopt}, kNow));
    const auto corrected = ada.correct(Correction{0, logged->id, {}, "ada", "not run", true, {}, {}}, kNow);
    ASSERT_FALSE(corrected);
    EXPECT_EQ(corrected.error().reason, ada.shown() + ": cannot correct run 1: only the role that logged it, or a "
                                                      "manager, may");
    const auto runs = manager().runs();
    ASSERT_TRUE(runs);
    // The refused correction must also have left no row behind.
    EXPECT_EQ(runs->corrections.size(), 0u);
    // The same correction passes when bo sends it, so what was refused above was the role and not
    // the correction itself.
    EXPECT_TRUE(FacilityRegister(as("bo")).correct(Correction{0, logged->id, {}, "bo", "not run", true, {}, {}}, kNow));
}

// Client processes, each with its own connection, started together and each logging one run on
// A1: how many were logged.
int RacedRuns(const std::string& conninfo, int clients)
{
    // The pipe is the starting gate: the clients block reading it until all have been forked, so
    // they set off nearly together instead of in the order of their creation.
    int gate[2];
    if (pipe(gate) != 0)
        return -1;
    std::vector<pid_t> children;
    for (int i = 0; i < clients; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // With its own copy of the write end closed, a client can see end of file if the gate
            // shuts without a byte for it, and exits with 3 instead of waiting on itself.
            close(gate[1]);
            char go = 0;
            if (read(gate[0], &go, 1) != 1)
                _exit(3);
            const auto logged = FacilityRegister(conninfo).log(ARun("A1"), kNow);
            // The exit code carries the outcome back: 0 for logged, 1 for refused by a rule, 2 for
            // any other failure.
            _exit(logged ? 0 : logged.error().problem == rotorstore::Problem::Refused ? 1 : 2);
        }
        children.push_back(child);
    }
    close(gate[0]);
    // One byte for each client, since each reads exactly one: 12 clients need 12 bytes, sent in a
    // single write.
    const std::string go(static_cast<std::size_t>(clients), 'g');
    if (write(gate[1], go.data(), go.size()) != static_cast<ssize_t>(go.size()))
        return -1;
    close(gate[1]);
    int logged = 0;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // Only logged and refused count as proper outcomes. Anything else gives -1, which no
        // caller expects, so a lost connection cannot pass for a refusal.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return -1;
        logged += WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    return logged;
}

// Starts 12 clients with a single run left and then with plenty, to show that the limit holds
// under a race and that no run is lost when it does not apply.
TEST_F(FacilityRegisterTest, ClientsRacingForTheLastRunARuleAllowsLogItOnce)
{
    FacilityRegister facility = manager();
    ASSERT_TRUE(facility.add(Serial("A1")));
    LifeRules rules;
    rules.maxRuns = 3;
    ASSERT_TRUE(facility.setSerialRules("A1", rules));
    // Two runs of the three allowed are used up here, leaving one for the clients to race for.
    ASSERT_TRUE(facility.log(ARun("A1"), kNow));
    ASSERT_TRUE(facility.log(ARun("A1"), kNow));
    EXPECT_EQ(RacedRuns(as("ada"), 12), 1);
    const auto shown = facility.show("A1", kNow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status.runs, 3);
    // Nobody retired A1 by hand; its status counts as retired because it has reached the limit of
    // its rules.
    EXPECT_TRUE(shown->status.retired);
    // With more runs left than clients, every client logs one, each counted once.
    rules.maxRuns = 1000;
    // Raising the limit opens A1 to runs again, so reaching the limit is worked out from the rules
    // in force and not fixed for good.
    ASSERT_TRUE(facility.setSerialRules("A1", rules));
    EXPECT_EQ(RacedRuns(as("ada"), 12), 12);
    const auto runs = facility.runs(rotorstore::LogQuery{"A1", {}, {}});
    ASSERT_TRUE(runs);
    // The 3 runs from before and the 12 just logged make 15; the log's rows and the count in the
    // status must both say so.
    EXPECT_EQ(runs->runs.size(), 15u);
    EXPECT_EQ(facility.show("A1", kNow)->status.runs, 15);
}

// Takes the store back to format 2, checks what the register answers there, upgrades it and checks
// that the register then works.
TEST_F(FacilityRegisterTest, AStoreOfTheFormatBeforeTheRegisterHasNoneUntilUpgraded)
{
    // A store as the format before this one made it: rotors, and no register.
    AsSuperuser("DROP TABLE rotaglen.log_entry, rotaglen.inspection, rotaglen.derate_step, rotaglen.life_rules, "
                "rotaglen.serial; DROP FUNCTION rotaglen.hold_serial(bigint), rotaglen.entry_logged_by(bigint), "
                "rotaglen.check_entry(), rotaglen.hold_inspected(); UPDATE rotaglen.store_format SET format = 2");
    FacilityRegister facility = manager();
    const auto list = facility.list(kNow);
    // Reading a store without a register gives an empty list and no error, whereas the add below
    // is refused with advice to upgrade.
    ASSERT_TRUE(list) << list.error().reason;
    EXPECT_TRUE(list->entries.empty());
    const auto added = facility.add(Serial("A1"));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().reason, facility.shown() + ": cannot change the register: the store has no register of "
                                                       "serials yet; store upgrade brings it to format 4");
    // The upgrade runs over the superuser's connection, not over the manager's.
    auto connection = Connection::Open(conninfo());
    ASSERT_TRUE(connection);
    const auto upgraded = UpgradeStore(connection.value());
    ASSERT_TRUE(upgraded) << upgraded.error().reason;
    EXPECT_EQ(*upgraded, Upgraded::Upgraded);
    // The same `facility` object that was refused before the upgrade now succeeds, so it need not
    // be built again to notice the new format.
    ASSERT_TRUE(facility.add(Serial("A1")));
    // Shows that the upgrade sets the users' rights along with the tables: ada may log a run but
    // still may not delete one.
    EXPECT_TRUE(FacilityRegister(as("ada")).log(ARun("A1"), kNow));
    EXPECT_NE(sent("ada", "DELETE FROM rotaglen.log_entry"), "");
}

} // namespace
} // namespace rotaglen::pgstore
