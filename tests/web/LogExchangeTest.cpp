// A whole log moved from rotaglen-cli to the page by the one CSV file: what the page then lists,
// serial by serial and run by run, is what rotaglen-cli lists, and the page's own export of it
// holds the same entries the CLI wrote. Every life rule here is written for the test.

#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/CliProcess.h"
#include "web/module/PageAnswers.h"

namespace rotaglen::web {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// 2026-06-01T12:00:00Z, the clock of the CLI and the page alike.
constexpr long long kNow = 1780315200;

class LogExchangeTest : public ::testing::Test {
protected:
    clitest::Ran cli(const std::vector<std::string>& args)
    {
        clitest::Ran ran =
            clitest::RunIn(scratch_, ROTAGLEN_CLI, args, {"ROTAGLEN_NOW_EPOCH=" + std::to_string(kNow), "TZ=UTC"});
        EXPECT_EQ(ran.status, 0) << args.front() << " " << args.at(1) << ": " << ran.err;
        return ran;
    }
    ordered_json ask(std::string_view question, const Fields& fields)
    {
        return Answer(state_, question, fields, {{"now", kNow}, {"offset", 0}});
    }

    // In another lab's store, with its own HOME.
    clitest::Ran cliIn(const clitest::Scratch& scratch, const std::vector<std::string>& args)
    {
        return clitest::RunIn(scratch, ROTAGLEN_CLI, args, {"ROTAGLEN_NOW_EPOCH=" + std::to_string(kNow), "TZ=UTC"});
    }
    // Everything rotaglen-cli lists of a store, each serial shown, as one text to compare.
    std::string listed(const clitest::Scratch& scratch)
    {
        std::string all;
        for (const char* format : {"table", "csv", "json"}) {
            all += cliIn(scratch, {"register", "list", "--format", format}).out;
            all += cliIn(scratch, {"log", "list", "--format", format}).out;
        }
        for (const std::string serial : {"A1", "B2", "C3"})
            all += cliIn(scratch, {"register", "show", serial, "--format", "json"}).out;
        return all;
    }
    // Serials of both dates, a name with a comma, rules for a model and a serial's own, runs voided
    // and corrected (one above the speed then in force), inspections between runs, a retirement.
    void logEveryKind();

    clitest::Scratch scratch_;
    PageState state_;
};

void LogExchangeTest::logEveryKind()
{
    cli({"register", "add", "A1", "--rotor", "SW 41Ti", "--made", "2025-06-01", "--name", "cold room 2, left"});
    cli({"register", "add", "B2", "--rotor", "SW 41Ti", "--bought", "2025-01-01"});
    cli({"register", "add", "C3", "--rotor", "SW 41Ti", "--made", "2016-09-01"});
    cli({"register", "rules", "SW 41Ti", "--max-runs", "10", "--max-years", "10", "--inspect-every-runs", "2",
         "--inspect-every-years", "2", "--derate-after", "3", "--derated-speed", "38000.5"});
    cli({"register", "rules", "--serial", "B2", "--max-runs", "100", "--derate-after", "2", "--derated-speed",
         "35000"});
    cli({"log", "add", "A1", "--rpm", "30000", "--minutes", "20", "--at", "2026-01-03T10:00Z", "--user", "ann",
         "--density", "1.05", "--temperature", "4", "--note", "=1+1, \"quoted\""});
    cli({"log", "add", "B2", "--rpm", "25000", "--minutes", "45.5", "--at", "2026-02-01T09:30Z", "--user", "bob"});
    cli({"log", "add", "A1", "--rpm", "30000", "--minutes", "20", "--at", "2026-02-03T10:00Z", "--user", "ann"});
    cli({"register", "inspected", "A1", "--date", "2026-03-01", "--user", "ann", "--note", "no corrosion"});
    cli({"log", "add", "B2", "--rpm", "25000", "--minutes", "10", "--at", "2026-02-03T09:30Z", "--user", "bob"});
    cli({"log", "add", "B2", "--rpm", "25000", "--minutes", "10", "--at", "2026-02-04T09:30Z", "--user", "bob"});
    cli({"log", "correct", "2", "--void", "--reason", "logged twice", "--user", "ann"});
    cli({"log", "correct", "5", "--rpm", "36000", "--reason", "real speed", "--user", "ann"});
    cli({"log", "correct", "5", "--minutes", "12", "--reason", "timer", "--user", "ann"});
    cli({"log", "add", "A1", "--rpm", "30000", "--minutes", "20", "--at", "2026-04-03T10:00Z", "--user", "ann"});
    cli({"register", "retire", "C3", "--reason", "dropped"});
    // Rules for a model no serial is registered under yet go with the log too.
    cli({"register", "rules", "SS-34", "--max-runs", "500", "--inspect-every-years", "1.5"});

}

TEST_F(LogExchangeTest, TheCliExportReadIntoThePageListsAsTheCliDoes)
{
    logEveryKind();
    const std::string file = scratch_.path() + "/log.csv";
    cli({"log", "export", "--output", file});
    const std::string exported = clitest::ReadFile(file);
    EXPECT_EQ(cli({"log", "export"}).out, exported);

    EXPECT_NE(exported.find("\r\nrules,,,SS-34,,,,500,,,1.5,"), std::string::npos) << exported;
    const ordered_json imported = ask("log.import", {{"csv", exported}});
    ASSERT_TRUE(imported.contains("entries")) << imported.dump();
    EXPECT_EQ(ask("log.list", {{"format", "csv"}})["csv"], cli({"register", "list", "--format", "csv"}).out);
    EXPECT_EQ(ask("log.runs", {{"format", "csv"}})["csv"], cli({"log", "list", "--format", "csv"}).out);
    // Serial by serial, as `register show` gives each.
    for (const std::string serial : {"A1", "B2", "C3"}) {
        const std::string page = ask("log.list", {{"serial", serial}, {"format", "csv"}})["csv"];
        EXPECT_EQ(page, cli({"register", "show", serial, "--format", "csv"}).out) << serial;
    }
    // The page writes the file back as the CLI wrote it.
    EXPECT_EQ(ask("log.export", {})["csv"], exported);
}

TEST_F(LogExchangeTest, AnEmptyRegisterExportsTheHeaderAlone)
{
    const std::string exported = cli({"log", "export"}).out;
    EXPECT_EQ(exported.substr(0, 15), "kind,id,serial,");
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 1);
}

TEST_F(LogExchangeTest, TheCliExportImportedIntoAnEmptyStoreListsTheSame)
{
    logEveryKind();
    const std::string file = scratch_.path() + "/log.csv";
    cli({"log", "export", "--output", file});
    clitest::Scratch other;
    const clitest::Ran imported = cliIn(other, {"log", "import", file});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The correction that gave run 5 a speed above the one then in force is told again.
    EXPECT_NE(imported.err.find("run 5 of serial B2 is now at 36000 rpm"), std::string::npos) << imported.err;
    EXPECT_EQ(listed(other), listed(scratch_));
    EXPECT_EQ(cliIn(other, {"log", "export"}).out, clitest::ReadFile(file));
}

TEST_F(LogExchangeTest, ThePagesExportImportedByTheCliListsAsThePageDoes)
{
    logEveryKind();
    ASSERT_TRUE(ask("log.import", {{"csv", cli({"log", "export"}).out}}).contains("entries"));
    clitest::Scratch other;
    const std::string file = other.path() + "/page.csv";
    clitest::WriteFile(file, ask("log.export", {})["csv"].get<std::string>());
    const clitest::Ran imported = cliIn(other, {"log", "import", file});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(cliIn(other, {"register", "list", "--format", "csv"}).out, ask("log.list", {{"format", "csv"}})["csv"]);
    EXPECT_EQ(cliIn(other, {"log", "list", "--format", "csv"}).out, ask("log.runs", {{"format", "csv"}})["csv"]);
}

// A file refused anywhere in it leaves the store as it was, and says which row and why.
TEST_F(LogExchangeTest, AFileWithABadEntryOrANonEmptyStoreWritesNothing)
{
    logEveryKind();
    const std::string exported = cli({"log", "export"}).out;
    struct Case {
        const char* name;
        std::string from, to; // the first `from` in the file made `to`
        int status;
        const char* saying;
    };
    const Case cases[] = {
        // Run 5 is B2's third, after its own rules slow it to 35000 rpm after 2 runs.
        {"RunAboveTheSpeedInForce", "run,5,B2,,,,,,,,,,,,2026-02-04T09:30:00Z,bob,25000",
         "run,5,B2,,,,,,,,,,,,2026-02-04T09:30:00Z,bob,36000", 1, "row 13: 36000 rpm is above the 35000 rpm"},
        {"NumbersOutOfOrder", "run,4,", "run,7,", 1, "numbered 7 where the log's next number is 4"},
        {"CorrectionOfNoRun", "correction,6,,,,,,,,,,,,2,", "correction,6,,,,,,,,,,,,99,", 1, "row 14: there is no run 99"},
        {"TimeWithoutZone", "2026-02-01T09:30:00Z", "2026-02-01T09:30:00", 1, "has no zone"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::string text = exported;
        const std::size_t at = text.find(each.from);
        ASSERT_NE(at, std::string::npos) << exported;
        text.replace(at, each.from.size(), each.to);
        clitest::Scratch other;
        // A store of My rotors alone, whose register is empty: the file is the lab's already.
        ASSERT_EQ(cliIn(other, {"rotor", "add", "Bench B", "--max-speed", "15000", "--r-max", "90"}).status, 0);
        const std::string store = other.storeFile();
        const std::string file = other.path() + "/bad.csv";
        clitest::WriteFile(file, text);
        const std::string before = clitest::ReadFile(store);
        ASSERT_FALSE(before.empty());
        const clitest::Ran refused = cliIn(other, {"log", "import", file});
        EXPECT_EQ(refused.status, each.status) << refused.err;
        EXPECT_NE(refused.err.find(each.saying), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing was imported"), std::string::npos) << refused.err;
        EXPECT_EQ(clitest::ReadFile(store), before);
        EXPECT_EQ(cliIn(other, {"register", "list", "--format", "csv"}).out.find("A1"), std::string::npos);
    }

    // Where there was no store, a refused file leaves none.
    {
        clitest::Scratch none;
        std::string text = exported;
        text.replace(text.find("run,4,"), 6, "run,7,");
        const std::string file = none.path() + "/bad.csv";
        clitest::WriteFile(file, text);
        EXPECT_EQ(cliIn(none, {"log", "import", file}).status, 1);
        EXPECT_FALSE(std::filesystem::exists(none.storeFile()));
    }

    // The store the log came from holds it already: importing it again would log every run twice.
    const std::string file = scratch_.path() + "/log.csv";
    cli({"log", "export", "--output", file});
    const std::string store = scratch_.dataHome() + "/rotaglen/rotors.sqlite";
    const std::string before = clitest::ReadFile(store);
    const clitest::Ran again = cliIn(scratch_, {"log", "import", file});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("holds a register or a log already"), std::string::npos) << again.err;
    EXPECT_EQ(clitest::ReadFile(store), before);
}

} // namespace
} // namespace rotaglen::web
