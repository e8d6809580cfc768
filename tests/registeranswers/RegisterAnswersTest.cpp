// The register's answers cell by cell: what rotaglen-cli prints, the page shows and the window
// binds, so a word changed here is changed for all three. Every life rule is written for the test.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "registeranswers/RegisterAnswers.h"

namespace rotaglen::registeranswers {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using planner::AnswerCell;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }

// Each cell as a program reads it, "-" for none, under its column's key.
std::string Line(const std::vector<planner::AnswerColumn>& columns, const std::vector<AnswerCell>& cells)
{
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c)
        line += (c ? " | " : "") + columns.at(c).key + "=" +
                (cells[c].kind == AnswerCell::Kind::None ? "-" : cells[c].forPrograms());
    return line;
}

TEST(RegisterAnswersTest, AStatusIsOneCellAColumnWithNoneWhereNothingIsKnown)
{
    StatusInputs in;
    in.rotor.serial = "06U 1234";
    in.rotor.model = "SW 41Ti";
    in.rotor.made = D(2016, 9, 1);
    in.modelMaxRpm = 41000;
    in.rules.maxRuns = 100;
    in.rules.maxYears = 10;
    in.rules.inspectEveryRuns = 20;
    in.rules.inspectEveryYears = 2;
    in.rules.derating = {{50, 38000.5}};
    in.counts = {95, 5, D(2026, 1, 10)};
    in.now = Instant(D(2026, 6, 1));
    const SerialStatus status = StatusOf(in);
    ASSERT_EQ(status.warnings.size(), 2u);
    EXPECT_EQ(Line(StatusColumns(), StatusCells(in.rotor, status)),
              "serial=06U 1234 | rotor=SW 41Ti | name=- | runs=95 | runs_left=5 | age_years=9.75 | "
              "next_inspection=after run 110 or by 2028-01-10 | max_speed_in_force=38000.5 | status=derated | "
              "retired_because=- | warnings=" +
                  status.warnings[0] + "; " + status.warnings[1]);

    // A serial with no rules and a name: no runs left, no inspection, no warnings.
    in.rotor.name = "cold room 2";
    in.rules = {};
    in.counts = {};
    EXPECT_EQ(Line(StatusColumns(), StatusCells(in.rotor, StatusOf(in))),
              "serial=06U 1234 | rotor=SW 41Ti | name=cold room 2 | runs=0 | runs_left=- | age_years=9.75 | "
              "next_inspection=- | max_speed_in_force=41000 | status=in service | retired_because=- | warnings=-");
}

TEST(RegisterAnswersTest, NextInspectionNamesEachRuleThatHolds)
{
    SerialStatus status;
    EXPECT_EQ(NextInspectionText(status), "");
    status.inspectionBy = D(2027, 3, 1);
    EXPECT_EQ(NextInspectionText(status), "by 2027-03-01");
    status.inspectionAfterRun = 40;
    EXPECT_EQ(NextInspectionText(status), "after run 40 or by 2027-03-01");
    status.inspectionBy.reset();
    EXPECT_EQ(NextInspectionText(status), "after run 40");
}

struct CorrectedCase {
    const char* name;
    bool voided;
    std::vector<long long> corrections;
    double rpm, minutes; // as logged
    const char* text;
};

class CorrectedTextTest : public ::testing::TestWithParam<CorrectedCase> {};

TEST_P(CorrectedTextTest, SaysWhatItsCorrectionsDid)
{
    const CorrectedCase& c = GetParam();
    CorrectedRun run;
    run.run.id = 3;
    run.run.serial = "A1";
    run.run.at = Instant(D(2026, 2, 1)) + hours(9) + minutes(30);
    run.run.user = "ann";
    run.run.rpm = 36000;
    run.run.minutes = 31;
    run.asLogged = run.run;
    run.asLogged.rpm = c.rpm;
    run.asLogged.minutes = c.minutes;
    run.voided = c.voided;
    run.corrections = c.corrections;
    EXPECT_EQ(CorrectedText(run), c.text);
    // The run's row carries it in its last column, and the time at the reader's offset.
    EXPECT_EQ(Line(RunColumns(), RunCells(run, hours(1))),
              std::string("run=3 | serial=A1 | at=2026-02-01T10:30:00+01:00 | user=ann | rpm=36000 | minutes=31 | "
                          "density=- | temperature=- | note=- | corrected=") +
                  (*c.text ? c.text : "-"));
}

INSTANTIATE_TEST_SUITE_P(Runs, CorrectedTextTest,
                         ::testing::Values(CorrectedCase{"never", false, {}, 36000, 31, ""},
                                           CorrectedCase{"voided", true, {7}, 36000, 31, "void (correction 7)"},
                                           CorrectedCase{"twice", false, {7, 9}, 30000, 20.5,
                                                         "logged as 30000 rpm, 20.5 min (correction 7 9)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterAnswersTest, RuleLinesSayWhoseRulesTheyAreAndEachRule)
{
    EXPECT_EQ(RuleLines({}, false, "SW 41Ti", 41000),
              std::vector<std::string>{"No life rules are set for this serial or its model: it is held to 41000 rpm, "
                                       "the model's maximum."});
    LifeRules rules;
    rules.maxRuns = 1;
    rules.maxYears = 7.5;
    rules.inspectEveryRuns = 20;
    rules.inspectEveryYears = 1;
    rules.derating = {{1, 38000}, {10, 35000.5}};
    EXPECT_EQ(RuleLines(rules, false, "SW 41Ti", 41000),
              (std::vector<std::string>{"The rules for SW 41Ti:", "retire after 1 run", "retire after 7.5 years",
                                        "inspect every 20 runs", "inspect every 1 years",
                                        "after 1 run, no faster than 38000 rpm",
                                        "after 10 runs, no faster than 35000.5 rpm"}));
    EXPECT_EQ(RuleLines(LifeRules{std::nullopt, 5.0, std::nullopt, std::nullopt, {}}, true, "SW 41Ti", 41000),
              (std::vector<std::string>{"The serial's own rules:", "retire after 5 years"}));
}

} // namespace
} // namespace rotaglen::registeranswers
