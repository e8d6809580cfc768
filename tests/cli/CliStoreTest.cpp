// rotaglen-cli on the facility's store, as a real process against a real PostgreSQL server: the
// same rotors listed byte for byte from either store after a copy, a copy that is refused leaving
// its target as it was, the server's rights said in one line, and the catalogue still working when
// the server is down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliProcess.h"
#include "WithPostgres.h"

namespace rotaglen::clitest {
namespace {

using pgstore::testing::PostgresServer;
using pgstore::testing::RunSql;

const std::string kCli = ROTAGLEN_CLI;

class CliFacilityStore : public pgstore::testing::WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lab = scratch.path() + "/lab.sqlite";
        for (const std::vector<std::string>& add :
             {std::vector<std::string>{"rotor", "add", "Lab A", "--max-speed", "12000", "--r-max", "80"},
              {"rotor", "add", "Lab JA-10", "--max-speed", "10000", "--r-max", "158", "--r-min", "50", "--tubes",
               "6 x 500", "--k-factor", "2000.5", "--kind", "fixed-angle"},
              {"rotor", "add", "Lab B", "--max-speed", "6000", "--r-max", "120", "--max-rcf", "4800"}}) {
            std::vector<std::string> args = add;
            args.insert(args.end(), {"--store", lab});
            const Ran added = run(args);
            ASSERT_EQ(added.status, 0) << added.err;
        }
    }

    // The test database as a URI, as the user writes it.
    std::string uri(const std::string& user = std::string(PostgresServer::kSuperuser),
                    const std::string& password = {}) const
    {
        return "postgresql:///" + std::string(kDatabase) + "?host=" + server().socketFolder().string() +
               "&user=" + user + (password.empty() ? "" : "&password=" + password);
    }
    Ran run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const
    {
        return RunIn(scratch, kCli, args, env);
    }
    Ran init() const { return run({"store", "init", "--store", uri()}); }

    Scratch scratch;
    std::string lab;
};

TEST_F(CliFacilityStore, ACopyListsTheSameRotorsByteForByteFromEitherStore)
{
    const Ran made = init();
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "made the store " + uri() + "\n");
    const Ran copied = run({"store", "copy", lab, uri()});
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, "copied 3 rotors from " + lab + " to " + uri() + "\n");

    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rotors"}, {"rotors", "--maker", "mine", "--format", "csv"},
          {"rotor", "export", "--format", "json"}, {"show", "lab ja-10"}}) {
        std::vector<std::string> fromLab = command, fromFacility = command;
        fromLab.insert(fromLab.end(), {"--store", lab});
        const Ran inLab = run(fromLab);
        // The facility's store named by the environment, as a PC is set up for it.
        const Ran inFacility = run(fromFacility, {"ROTAGLEN_STORE=" + uri()});
        ASSERT_EQ(inLab.status, 0) << inLab.err;
        EXPECT_EQ(inFacility.status, 0) << inFacility.err;
        EXPECT_EQ(inFacility.out, inLab.out) << command.front();
        EXPECT_EQ(inFacility.err, "");
    }

    const Ran checked = run({"store", "check", "--store", uri()});
    ASSERT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, "store: " + uri() +
                               "\nkind: the facility's store, a PostgreSQL database\nformat: 4 (this program's)\n"
                               "schema: this program's\nrotors: 3\nrows left out: 0\n");
}

TEST_F(CliFacilityStore, StoreInitTwiceSaysOnlyItsOwnLine)
{
    const Ran first = init();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // The server's notices (a role made already, a member already) are libpq's to print unless the
    // program takes them: a second init on the same server says one line of its own, and nothing else.
    const Ran second = init();
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(Lines(second.out).size(), 1u) << second.out;
    AsSuperuser("CREATE DATABASE other");
    const std::string other = "postgresql:///other?host=" + server().socketFolder().string() + "&user=" +
                              std::string(PostgresServer::kSuperuser);
    const Ran elsewhere = run({"store", "init", "--store", other});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_EQ(elsewhere.err, "");
    EXPECT_EQ(elsewhere.out, "made the store " + other + "\n");
}

TEST_F(CliFacilityStore, AWarningOfTheServersIsOneLineNamingTheStore)
{
    ASSERT_EQ(init().status, 0);
    // A trigger of the facility's own that warns, as a server's extension or administrator may.
    AsSuperuser("CREATE FUNCTION public.warn() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE WARNING "
                "'the disk is nearly full' USING DETAIL = 'a second line'; RETURN NULL; END$$; "
                "CREATE TRIGGER warn AFTER INSERT ON rotaglen.rotor FOR EACH STATEMENT EXECUTE FUNCTION public.warn()");
    const Ran added = run({"rotor", "add", "Lab Z", "--max-speed", "9000", "--r-max", "60", "--store", uri()});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, uri() + ": the facility's server warns: the disk is nearly full\n");
}

TEST_F(CliFacilityStore, ACopyTheTargetRefusesLeavesItAsItWas)
{
    ASSERT_EQ(init().status, 0);
    // The facility's server holds its own rule on speeds: the third rotor breaks it.
    AsSuperuser("ALTER TABLE rotaglen.rotor ADD CONSTRAINT slow CHECK (max_speed_rpm > 8000)");
    const Ran refused = run({"store", "copy", lab, uri()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("slow"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    AsSuperuser("ALTER TABLE rotaglen.rotor DROP CONSTRAINT slow");
    const Ran left = run({"rotor", "export", "--format", "csv", "--store", uri()});
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(Lines(left.out).size(), 1u) << left.out; // the header only

    // Into a store that holds rotors already: refused, and the rotor there kept alone.
    ASSERT_EQ(run({"rotor", "add", "Lab Z", "--max-speed", "9000", "--r-max", "60", "--store", uri()}).status, 0);
    const Ran full = run({"store", "copy", lab, uri()});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "rotaglen-cli: " + uri() +
                            ": store copy refused: the store already holds rotors; copy only into an empty store\n");
    EXPECT_EQ(Lines(run({"rotor", "export", "--format", "csv", "--store", uri()}).out).size(), 2u);
}

TEST_F(CliFacilityStore, AUserMayReadButTheServerRefusesTheirAdd)
{
    ASSERT_EQ(init().status, 0);
    AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 'user-pass' IN ROLE rotaglen_user");
    const Ran added =
        run({"rotor", "add", "Lab C", "--max-speed", "9000", "--r-max", "60", "--store", uri("lab_user", "user-pass")});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.out, "");
    // One line, naming the store without its password.
    EXPECT_EQ(added.err, "rotaglen-cli: " + uri("lab_user") +
                             ": cannot add the rotor: only the facility's managers (the role rotaglen_manager) "
                             "may add rotors\n");
    const Ran listed = run({"rotors", "--maker", "mine", "--store", uri("lab_user", "user-pass")});
    EXPECT_EQ(listed.status, 0) << listed.err;
}

TEST_F(CliFacilityStore, TheCatalogueKeepsWorkingWhenTheServerIsDown)
{
    ASSERT_EQ(init().status, 0);
    const Ran alone = run({"convert", "SW41Ti", "--rcf", "100000", "--store", lab});
    ASSERT_EQ(alone.status, 0) << alone.err;
    server().stop();
    const Ran down = run({"convert", "SW41Ti", "--rcf", "100000", "--store", uri()});
    EXPECT_EQ(down.status, 0) << down.err;
    EXPECT_EQ(down.out, alone.out);
    ASSERT_EQ(Lines(down.err).size(), 1u) << down.err;
    EXPECT_TRUE(down.err.starts_with("rotaglen-cli: " + uri() + ": cannot reach the facility store: ")) << down.err;
    // An answer that lists the facility's rotors cannot be given, and says why.
    const Ran listed = run({"rotors", "--store", uri()});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    const Ran checked = run({"store", "check", "--store", uri()});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(Lines(checked.err).size(), 1u) << checked.err;
    // --store names the store over ROTAGLEN_STORE: the server that is down is never asked.
    const Ran chosen = run({"rotors", "--maker", "mine", "--store", lab}, {"ROTAGLEN_STORE=" + uri()});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.err, "");
    EXPECT_NE(chosen.out.find("Lab JA-10"), std::string::npos) << chosen.out;
}

} // namespace
} // namespace rotaglen::clitest
