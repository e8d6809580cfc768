// The register and run log through rotaglen-cli run as a process, each test with a store of its
// own and the clock fixed by ROTAGLEN_NOW_EPOCH: what is refused and why, with nothing written;
// what show, list and log list print; and a serial planned on at the limits in force for it.
// Every life rule here is written for the test.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/CliChecks.h"
#include "tests/cli/CliProcess.h"

namespace rotaglen::cli {
namespace {

using clitest::ExpectRefused;
using clitest::Json;
using clitest::Lines;
using clitest::Ran;
using clitest::Scratch;

// 2026-06-01T12:00:00Z.
const std::string kNow = "ROTAGLEN_NOW_EPOCH=1780315200";

Ran Cli(const Scratch& scratch, const std::vector<std::string>& args, const std::string& tz = "UTC")
{
    return clitest::RunIn(scratch, ROTAGLEN_CLI, args, {kNow, "TZ=" + tz});
}

void Ok(const Scratch& scratch, const std::vector<std::string>& args)
{
    const Ran ran = Cli(scratch, args);
    ASSERT_EQ(ran.status, 0) << ran.err;
}

// A06 is an SW 41Ti made on 2020-01-15; run 1 is logged on it and voided by entry 2.
void Register(const Scratch& scratch)
{
    Ok(scratch, {"register", "add", "A06", "--rotor", "sw41ti", "--made", "2020-01-15"});
    Ok(scratch, {"register", "add", "R9", "--rotor", "SW 41Ti", "--bought", "2021-03-01"});
    Ok(scratch, {"register", "retire", "R9", "--reason", "cracked at the lid"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "30000", "--minutes", "60", "--at", "2026-05-30T10:00Z"});
    Ok(scratch, {"log", "correct", "1", "--reason", "logged on the wrong rotor", "--void"});
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* saying;
};

const BadCase kBadCases[] = {
    {"UnknownSerial", {"log", "add", "NOPE", "--rpm", "1000", "--minutes", "5"}, 2, "no rotor of serial \"NOPE\""},
    {"RetiredSerial", {"log", "add", "r 9", "--rpm", "1000", "--minutes", "5"}, 1,
     "serial R9 is retired (cracked at the lid)"},
    {"SpeedAboveTheLimit", {"log", "add", "A06", "--rpm", "41001", "--minutes", "5"}, 1,
     "41001 rpm is above the 41000 rpm maximum of SW 41Ti for serial A06"},
    {"FutureDate", {"log", "add", "A06", "--rpm", "1000", "--minutes", "5", "--at", "2026-06-01T12:01Z"}, 1,
     "the run's time, 2026-06-01T12:01:00Z, is in the future"},
    {"DateBeforeMade", {"log", "add", "A06", "--rpm", "1000", "--minutes", "5", "--at", "2020-01-14T23:00Z"}, 1,
     "the run's day, 2020-01-14, is before the rotor was made (2020-01-15)"},
    {"NoMinutes", {"log", "add", "A06", "--rpm", "1000", "--minutes", "0"}, 2, "--minutes"},
    {"NotADate", {"log", "add", "A06", "--rpm", "1000", "--minutes", "5", "--at", "30.05.2026"}, 2,
     "is not a time in ISO 8601"},
    {"CorrectionOfACorrection", {"log", "correct", "2", "--reason", "again", "--void"}, 1,
     "entry 2 is a correction, not a run"},
    {"CorrectionOfAMissingRun", {"log", "correct", "99", "--reason", "typo", "--rpm", "20000"}, 1,
     "there is no run 99 in the log to correct"},
    {"VoidedRunAgain", {"log", "correct", "1", "--reason", "typo", "--rpm", "20000"}, 1, "was voided already"},
    {"SerialFoldingToAnother", {"register", "add", "a\u00a006", "--rotor", "SW 41Ti", "--made", "2020-01-01"}, 1,
     "serial \"a\u00a006\" is already registered as \"A06\""},
    {"UnknownModel", {"register", "add", "Z1", "--rotor", "SW 99", "--made", "2020-01-01"}, 2, "SW 99"},
    {"NoDate", {"register", "add", "Z1", "--rotor", "SW 41Ti"}, 2, "--made DATE or --bought DATE"},
    {"MadeInTheFuture", {"register", "add", "Z1", "--rotor", "SW 41Ti", "--made", "2026-06-02"}, 2,
     "--made 2026-06-02 is a day to come (today is 2026-06-01)"},
    {"InspectionInTheFuture", {"register", "inspected", "A06", "--date", "2026-06-02"}, 1, "in the future"},
    {"DerateFasterThanTheModel", {"register", "rules", "SW 41Ti", "--derate-after", "10", "--derated-speed", "45000"},
     1, "below the 41000 rpm the model allows"},
    {"PlanningOnARetiredSerial", {"convert", "--serial", "R9", "--rpm", "1000"}, 1,
     "serial R9 is retired: retired by the lab: cracked at the lid"},
    {"SerialAndRotorBoth", {"convert", "SW 41Ti", "--serial", "A06", "--rpm", "1000"}, 2, "excludes"},
};

class CliRegisterRefusals : public testing::TestWithParam<BadCase> {};

TEST_P(CliRegisterRefusals, SayWhyAndWriteNothing)
{
    const Scratch scratch;
    Register(scratch);
    const std::string before = clitest::ReadFile(scratch.storeFile());
    ExpectRefused(Cli(scratch, GetParam().args), GetParam().status, GetParam().saying);
    EXPECT_EQ(clitest::ReadFile(scratch.storeFile()), before) << "the store was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, CliRegisterRefusals, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// The register is kept in the store the run names, by --store (after the subcommand too) as by
// ROTAGLEN_STORE: once, the store was chosen before the command line was read, so --store was
// passed over and the serial went into the lab's default file.
TEST(CliRegister, TheRegisterIsKeptInTheStoreTheRunNames)
{
    const Scratch scratch;
    const std::string other = (std::filesystem::path(scratch.storeFile()).parent_path() / "other.sqlite").string();
    Ok(scratch, {"register", "add", "B2", "--rotor", "SW 41Ti", "--made", "2020-01-01", "--store", other});
    Ok(scratch, {"log", "add", "B2", "--rpm", "30000", "--minutes", "60", "--store", other});
    EXPECT_FALSE(std::filesystem::exists(scratch.storeFile())) << "the default store was written";
    const Ran listed = Cli(scratch, {"log", "list", "B2", "--format", "csv", "--store", other});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Lines(listed.out).size(), 2u) << listed.out;
    const Ran byVariable = clitest::RunIn(scratch, ROTAGLEN_CLI, {"register", "show", "B2", "--format", "json"},
                                          {kNow, "TZ=UTC", "ROTAGLEN_STORE=" + other});
    ASSERT_EQ(byVariable.status, 0) << byVariable.err;
    EXPECT_EQ(Json(byVariable)["runs"], 1) << byVariable.out;
    ExpectRefused(Cli(scratch, {"register", "show", "B2"}), 2, "no rotor of serial \"B2\"");
}

TEST(CliRegister, ASerialWhoseModelIsGoneFromMyRotorsSaysSo)
{
    const Scratch scratch;
    Ok(scratch, {"rotor", "add", "Lab A", "--max-speed", "10000", "--r-max", "100"});
    Ok(scratch, {"register", "add", "L1", "--rotor", "lab a", "--made", "2020-01-01"});
    Ok(scratch, {"log", "add", "L1", "--rpm", "10000", "--minutes", "5"});
    ExpectRefused(Cli(scratch, {"log", "add", "L1", "--rpm", "10001", "--minutes", "5"}), 1,
                  "10001 rpm is above the 10000 rpm maximum of Lab A");
    Ok(scratch, {"rotor", "remove", "Lab A"});
    ExpectRefused(Cli(scratch, {"register", "show", "L1"}), 2,
                  "the model of serial \"L1\", \"Lab A\", is no rotor the planner knows now");
    ExpectRefused(Cli(scratch, {"log", "add", "L1", "--rpm", "100", "--minutes", "5"}), 2, "the model of serial");
    const Ran listed = Cli(scratch, {"register", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.err.find("serial \"L1\" is left out: its model"), std::string::npos) << listed.err;
}

TEST(CliRegister, ACorrectionThatPutsARunAboveItsLimitIsKeptAndSaidAloud)
{
    const Scratch scratch;
    Register(scratch);
    Ok(scratch, {"register", "rules", "SW 41Ti", "--derate-after", "1", "--derated-speed", "38000"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "37000", "--minutes", "30", "--at", "2026-05-31T08:00Z"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "37000", "--minutes", "30", "--at", "2026-05-31T09:00Z"});
    const Ran within = Cli(scratch, {"log", "correct", "4", "--reason", "typo", "--rpm", "38000"});
    EXPECT_EQ(within.status, 0) << within.err;
    EXPECT_EQ(within.err, "") << "38000 rpm is the limit for the third run";
    const Ran above = Cli(scratch, {"log", "correct", "4", "--reason", "the display said 39000", "--rpm", "39000"});
    EXPECT_EQ(above.status, 0) << above.err;
    EXPECT_EQ(above.out, "correction 6 of run 4 logged\n");
    EXPECT_NE(above.err.find("run 4 of serial A06 is now at 39000 rpm, above the 38000 rpm in force for it"),
              std::string::npos)
        << above.err;
    const Ran listed = Cli(scratch, {"log", "list", "A06", "--format", "json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Json(listed)[2]["rpm"], 39000) << "the log keeps what happened";
}

TEST(CliRegister, ShowGivesTheStatusProgramsReadAndWarnsFromNinetyPercent)
{
    const Scratch scratch;
    Register(scratch);
    Ok(scratch, {"register", "rules", "SW 41Ti", "--max-runs", "10", "--inspect-every-years", "7",
                 "--derate-after", "3", "--derated-speed", "38000"});
    for (int i = 0; i < 9; ++i)
        Ok(scratch, {"log", "add", "A06", "--rpm", i < 3 ? "41000" : "38000", "--minutes", "30", "--at",
                     "2026-05-31T08:00Z"});
    const Ran shown = Cli(scratch, {"register", "show", "a06", "--format", "json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const nlohmann::json json = Json(shown);
    EXPECT_EQ(json["serial"], "A06");
    EXPECT_EQ(json["rotor"], "SW 41Ti");
    EXPECT_EQ(json["runs"], 9) << "the voided run is not counted";
    EXPECT_EQ(json["runs_left"], 1);
    EXPECT_EQ(json["age_years"], 6.38);
    EXPECT_EQ(json["next_inspection"], "by 2027-01-15");
    EXPECT_EQ(json["max_speed_in_force"], 38000);
    EXPECT_EQ(json["status"], "derated");
    EXPECT_EQ(json["warnings"], "9 runs of the 10 allowed: 1 run left before it is retired; an inspection is due by "
                                "2027-01-15");
    const Ran last = Cli(scratch, {"log", "add", "A06", "--rpm", "38000", "--minutes", "30"});
    ASSERT_EQ(last.status, 0) << last.err;
    ExpectRefused(Cli(scratch, {"log", "add", "A06", "--rpm", "38000", "--minutes", "30"}), 1,
                  "it has had the 10 runs the rules for SW 41Ti allow (retire after 10 runs)");
    const Ran listed = Cli(scratch, {"register", "list", "--format", "csv"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> rows = Lines(listed.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1].starts_with("A06,SW 41Ti,,10,0,6.38,")) << rows[1];
    EXPECT_NE(rows[1].find(",retired,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("retired by the lab: cracked at the lid"), std::string::npos) << rows[2];
}

TEST(CliRegister, TheLogIsShownInLocalTimeAsItsCorrectionsLeaveIt)
{
    const Scratch scratch;
    Register(scratch);
    const Ran added = Cli(scratch, {"log", "add", "A06", "--rpm", "30000", "--minutes", "45", "--at",
                                    "2026-05-31T09:30", "--user", "ada", "--note", "SDS gel"},
                          "Europe/Berlin");
    ASSERT_EQ(added.status, 0) << added.err;
    Ok(scratch, {"log", "correct", "3", "--reason", "typed 30000 for 25000", "--rpm", "25000", "--user", "bo"});
    const Ran berlin = Cli(scratch, {"log", "list", "A06", "--since", "2026-05-31", "--format", "json"},
                           "Europe/Berlin");
    ASSERT_EQ(berlin.status, 0) << berlin.err;
    const nlohmann::json runs = Json(berlin);
    ASSERT_EQ(runs.size(), 1u) << "the run of 2026-05-30 is before --since";
    EXPECT_EQ(runs[0]["run"], 3);
    EXPECT_EQ(runs[0]["at"], "2026-05-31T09:30:00+02:00") << "typed and shown in local time";
    EXPECT_EQ(runs[0]["rpm"], 25000);
    EXPECT_EQ(runs[0]["user"], "ada");
    EXPECT_EQ(runs[0]["corrected"], "logged as 30000 rpm, 45 min (correction 4)");
    const Ran utc = Cli(scratch, {"log", "list", "--format", "csv"});
    ASSERT_EQ(utc.status, 0) << utc.err;
    const std::vector<std::string> lines = Lines(utc.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("2026-05-30T10:00:00Z"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("void (correction 2)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("2026-05-31T07:30:00Z"), std::string::npos) << lines[2];
}

TEST(CliRegister, ASerialIsPlannedOnAtTheSpeedInForceAndTheRcfItGives)
{
    const Scratch scratch;
    Register(scratch);
    Ok(scratch, {"register", "rules", "--serial", "A06", "--derate-after", "1", "--derated-speed", "38000"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "41000", "--minutes", "60", "--at", "2026-05-31T10:00Z"});
    const Ran converted = Cli(scratch, {"convert", "--serial", "A06", "--rpm", "38000", "--format", "json"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(Json(converted)["rotor"], "SW 41Ti serial A06");
    ExpectRefused(Cli(scratch, {"convert", "--serial", "A06", "--rpm", "38001"}), 1,
                  "RPM too high for this rotor! (max 38000 rpm)");
    // 1.117 x 153.1 mm x 38^2 = 246942 x g, the most the serial may run at R max now.
    ExpectRefused(Cli(scratch, {"convert", "--serial", "A06", "--rcf", "246943"}), 1, "max 246942 x g");
    const Ran derated = Cli(scratch, {"derate", "--serial", "A06", "--density", "1.2", "--format", "json"});
    ASSERT_EQ(derated.status, 0) << derated.err;
    EXPECT_EQ(Json(derated)["max_speed"], 38000);
    const Ran time = Cli(scratch, {"time", "SW 41Ti", "60", "--from-rpm", "38000", "--serial", "A06", "--format",
                                   "json"});
    ASSERT_EQ(time.status, 0) << time.err;
    EXPECT_NEAR(Json(time)["to"]["minutes"].get<double>(), 60, 1e-9)
        << "the model's k carried to the lower speed: the same run";
}

// Derated to 33000 rpm, SW 41Ti gives 186232.8 x g at R max: the speed in force itself is planned
// on (a limit floored to 186232 x g once refused 33000 rpm as too fast, "top speed 32999").
TEST(CliRegister, TheDeratedSpeedItselfIsPlannedOn)
{
    const Scratch scratch;
    Register(scratch);
    Ok(scratch, {"register", "rules", "--serial", "A06", "--derate-after", "1", "--derated-speed", "33000"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "30000", "--minutes", "60", "--at", "2026-05-31T10:00Z"});
    const Ran converted = Cli(scratch, {"convert", "--serial", "A06", "--rpm", "33000", "--format", "json"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(Json(converted)["rcf"], 186233) << converted.out;
    ExpectRefused(Cli(scratch, {"convert", "--serial", "A06", "--rpm", "33001"}), 1, "max 33000 rpm");
}

// The PDF's text as pdftotext reads it, in its layout.
std::string PdfText(const std::string& file)
{
    const std::string command = "pdftotext -layout '" + file + "' - 2>&1";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

TEST(CliRegister, TheLogbookIsAPdfOfTheSerialItsRulesAndEveryRunAsCorrected)
{
    const Scratch scratch;
    Register(scratch);
    Ok(scratch, {"register", "rules", "SW 41Ti", "--max-runs", "500"});
    Ok(scratch, {"log", "add", "A06", "--rpm", "38000", "--minutes", "90", "--at", "2026-05-31T08:15Z", "--user",
                 "ada", "--note", "ribosomes"});
    const std::string pdf = scratch.path() + "/A06 logbook.pdf";
    const Ran printed = Cli(scratch, {"log", "print", "a06", "--output", pdf});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, "logbook of serial \"A06\" written to \"" + pdf + "\" (2 runs)\n");
    EXPECT_TRUE(clitest::ReadFile(pdf).starts_with("%PDF-"));
    const std::string text = PdfText(pdf);
    for (const char* shown : {"Logbook of rotor serial A06", "retire after 500 runs (for every SW 41Ti)",
                              "1 run, 499 left" /* the voided one is not counted */, "2026-05-31 08:15 UTC",
                              "ribosomes", "void", "Entry 2, 2026-06-01T12:00:00Z, by", "voids run 1",
                              "(logged on the wrong rotor)", "Checked by:"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not in:\n" << text;
    // The same log printed again gives the same file, to the byte: its date is the time printed.
    const std::string again = scratch.path() + "/again.pdf";
    ASSERT_EQ(Cli(scratch, {"log", "print", "A06", "--output", again}).status, 0);
    EXPECT_EQ(clitest::ReadFile(again), clitest::ReadFile(pdf));

    const std::string missing = scratch.path() + "/nope.pdf";
    ExpectRefused(Cli(scratch, {"log", "print", "NOPE", "--output", missing}), 2, "no rotor of serial \"NOPE\"");
    ExpectRefused(Cli(scratch, {"log", "print", "A06", "--output", scratch.path() + "/book.txt"}), 2,
                  "must name a .pdf file");
    ExpectRefused(Cli(scratch, {"log", "print", "A06", "--output", scratch.path() + "/no/such/folder/a.pdf"}), 1,
                  "cannot write");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
} // namespace rotaglen::cli
