// A whole log moved from rotaglen-cli to the page by the one CSV file: what the page then lists,
// serial by serial and run by run, is what rotaglen-cli lists, and the page's own export of it
// holds the same entries the CLI wrote. Every life rule here is written for the test.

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

    clitest::Scratch scratch_;
    PageState state_;
};

TEST_F(LogExchangeTest, TheCliExportReadIntoThePageListsAsTheCliDoes)
{
    // Serials of both dates, a name with a comma, rules for a model and a serial's own, runs voided
    // and corrected (one above the speed then in force), inspections between runs, a retirement.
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

} // namespace
} // namespace rotaglen::web
