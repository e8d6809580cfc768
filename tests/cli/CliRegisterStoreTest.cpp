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

TEST_F(CliRegisterStore, ALogImportIsRefusedNamingTheFacilitysStore)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string file = scratch.path() + "/log.csv";
    clitest::WriteFile(file, "kind,serial,rotor,made\r\nserial,A1,SW 41Ti,2020-01-01\r\n");
    const Ran imported = run({"log", "import", file, "--store", uri()}, {});
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err,
              "rotaglen-cli: log import writes into a lab's own store; " + uri() + " is the facility's store\n");
    const Ran listed = run({"register", "list", "--format", "csv", "--store", uri()}, {});
    EXPECT_EQ(listed.out.find("A1"), std::string::npos) << listed.out;
}

TEST_F(CliRegisterStore, ACopySaysTheLabsRegisterStaysBehind)
{
    const Ran made = run({"store", "init", "--store", uri()}, {});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string lab = scratch.path() + "/lab.sqlite";
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80"},
          {"register", "add", "A1", "--rotor", "Lab A", "--made", "2020-01-01"},
          {"register", "add", "B2", "--rotor", "SW 41Ti", "--made", "2020-01-01"}}) {
        std::vector<std::string> args = add;
        args.insert(args.end(), {"--store", lab});
        const Ran added = run(args, {});
        ASSERT_EQ(added.status, 0) << added.err;
    }
    const Ran copied = run({"store", "copy", lab, uri()}, {});
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, "copied 1 rotor from " + lab + " to " + uri() + "\n");
    EXPECT_EQ(copied.err, "rotaglen-cli: the register's 2 serials and their runs stay in " + lab +
                              ": store copy copies My rotors only\n");
    // A serial of a rotor copied registers in the facility's store as in the lab's.
    const Ran again = run({"register", "add", "A1", "--rotor", "Lab A", "--made", "2020-01-01", "--store", uri()}, {});
    EXPECT_EQ(again.status, 0) << again.err;
}

} // namespace
} // namespace rotaglen::clitest
