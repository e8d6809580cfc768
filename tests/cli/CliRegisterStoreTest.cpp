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

class CliRegisterStore : public pgstore::testing::WithPostgres {
protected:
    std::string uri(const std::string& user = std::string(PostgresServer::kSuperuser),
                    const std::string& password = {}) const
    {
        return "postgresql:///" + std::string(kDatabase) + "?host=" + server().socketFolder().string() +
               "&user=" + user + (password.empty() ? "" : "&password=" + password);
    }
    Ran run(std::vector<std::string> args, const std::vector<std::string>& env) const
    {
        std::vector<std::string> withClock = kClock;
        withClock.insert(withClock.end(), env.begin(), env.end());
        return RunIn(scratch, ROTAGLEN_CLI, args, withClock);
    }
    Scratch scratch;
};

TEST_F(CliRegisterStore, ALabsWorkSaysTheSameOnEitherStore)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string lab = scratch.path() + "/lab.sqlite";
    int refused = 0;
    for (const std::vector<std::string>& command : kWork) {
        std::vector<std::string> inLab = command;
        inLab.insert(inLab.end(), {"--store", lab});
        const Ran fromLab = run(inLab, {});
        // The facility's store named by the environment, as a PC is set up for it.
        const Ran fromFacility = run(command, {"ROTAGLEN_STORE=" + uri()});
        const std::string said = command[0] + " " + command[1] + " " + command[2];
        EXPECT_EQ(fromFacility.status, fromLab.status) << said << "\n" << fromFacility.err;
        EXPECT_EQ(fromFacility.out, fromLab.out) << said;
        EXPECT_EQ(fromFacility.err, fromLab.err) << said;
        refused += fromLab.status != 0 ? 1 : 0;
    }
    // The work is refused where a lab is refused: a table with no refusals would hold nothing to.
    EXPECT_EQ(refused, 12);
}

TEST_F(CliRegisterStore, AUserIsToldInOneLineWhatOnlyAManagerMayDo)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
    const std::string ada = uri("ada", "ada-pass");
    const Ran added = run({"register", "add", "A1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", ada}, {});
    EXPECT_NE(added.status, 0);
    EXPECT_EQ(added.out, "");
    EXPECT_EQ(added.err, "rotaglen-cli: " + uri("ada") +
                             ": cannot register a serial: only the facility's managers (the role rotaglen_manager) "
                             "may\n");
    const Ran listed = run({"register", "list", "--store", ada}, {});
    EXPECT_EQ(listed.status, 0) << listed.err;
}

// A lab's file with My rotors and the whole of kWork's register and log in it.
class CliRegisterCopy : public CliRegisterStore {
protected:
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
    std::string lab;
};

TEST_F(CliRegisterCopy, ALabsWholeStoreSaysTheSameFromTheFacilitysAfterACopy)
{
    const Ran copied = run({"store", "copy", lab, uri()}, {});
    ASSERT_EQ(copied.status, 0) << copied.err;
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
    const Ran refused = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("slow_runs"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    AsSuperuser("ALTER TABLE rotaglen.log_entry DROP CONSTRAINT slow_runs");
    EXPECT_EQ(linesOf({"rotors", "--maker", "mine"}), 1u);
    EXPECT_EQ(linesOf({"register", "list"}), 1u);
    EXPECT_EQ(linesOf({"log", "list"}), 1u);
    // The log's check of new runs is on again: a run past the rules is refused by the server itself.
    EXPECT_NE(RunSql(conninfo(), "INSERT INTO rotaglen.serial (serial, folded_serial, model, made, retired, "
                                 "folded_model) VALUES ('Q1', 'q1', 'SW 41Ti', '2020-01-01', 1, 'sw 41ti');"
                                 "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, "
                                 "voids) SELECT id, 1, 0, 'x', 1000, 1, 0 FROM rotaglen.serial"),
              "");
    const Ran copied = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(copied.status, 0) << copied.err;
    expectTheSame({"log", "list", "--format", "json"});
}

TEST_F(CliRegisterCopy, ACopyIntoAFacilityStoreThatHoldsAnythingIsRefusedNamingIt)
{
    const Ran first = run({"store", "copy", lab, uri()}, {});
    ASSERT_EQ(first.status, 0) << first.err;
    const Ran again = run({"store", "copy", lab, uri()}, {});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "rotaglen-cli: " + uri() +
                             ": store copy refused: the store already holds rotors; copy only into an empty store\n");

    // A facility store of no rotors but a serial: the lab's register is not mixed into its own.
    const std::string second = "postgresql:///second?host=" + server().socketFolder().string() + "&user=" +
                               std::string(PostgresServer::kSuperuser);
    ASSERT_EQ(RunSql(server().conninfo("postgres"), "CREATE DATABASE second"), "");
    ASSERT_EQ(run({"store", "init", "--store", second}, {}).status, 0);
    ASSERT_EQ(run({"register", "add", "Z1", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", second}, {}).status, 0);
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
    EXPECT_EQ(Lines(kept.out).size(), 2u) << kept.out;
}

} // namespace
} // namespace rotaglen::clitest
