#include <gtest/gtest.h>

#include <cmath>

#include "rotorlog/RunLog.h"

namespace rotaglen::rotorlog {
namespace {

using namespace std::chrono;

LoggedRun ARun(long long id, double rpm, double minutes)
{
    LoggedRun run;
    run.id = id;
    run.serial = "06U1234";
    run.at = Instant(sys_days(year{2026} / 1 / 1)) + hours(id);
    run.user = "ada";
    run.rpm = rpm;
    run.minutes = minutes;
    return run;
}

Correction Fix(long long id, long long runId, bool voids, std::optional<double> rpm = {},
               std::optional<double> minutes = {})
{
    return Correction{id, runId, Instant{}, "ada", "typed wrong", voids, rpm, minutes};
}

TEST(RunLog, CorrectionsVoidOrChangeTheRunTheyName)
{
    const std::vector<LoggedRun> runs = {ARun(1, 30000, 60), ARun(2, 40000, 90), ARun(3, 20000, 30)};
    const std::vector<Correction> fixes = {Fix(4, 2, false, 35000), Fix(5, 3, true), Fix(6, 2, false, {}, 95)};
    const std::vector<CorrectedRun> corrected = Corrected(runs, fixes);
    ASSERT_EQ(corrected.size(), 3u);
    EXPECT_FALSE(corrected[0].voided);
    EXPECT_TRUE(corrected[0].corrections.empty());
    EXPECT_EQ(corrected[1].run.rpm, 35000);
    EXPECT_EQ(corrected[1].run.minutes, 95) << "the later correction keeps the earlier one's speed";
    EXPECT_EQ(corrected[1].asLogged.rpm, 40000) << "what was logged stays";
    EXPECT_EQ(corrected[1].corrections, (std::vector<long long>{4, 6}));
    EXPECT_TRUE(corrected[2].voided);
    EXPECT_EQ(corrected[2].run.rpm, 20000);
}

TEST(RunLog, ACorrectionOfACorrectionOrOfNoRunIsRefused)
{
    EXPECT_FALSE(CorrectionRefusal(2, EntryKind::Run, false));
    const auto none = CorrectionRefusal(9, std::nullopt, false);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->reason, "there is no run 9 in the log to correct");
    const auto ofCorrection = CorrectionRefusal(4, EntryKind::Correction, false);
    ASSERT_TRUE(ofCorrection);
    EXPECT_NE(ofCorrection->reason.find("entry 4 is a correction, not a run"), std::string::npos);
    const auto voided = CorrectionRefusal(3, EntryKind::Run, true);
    ASSERT_TRUE(voided);
    EXPECT_NE(voided->reason.find("voided already"), std::string::npos);
}

struct CorrectionFault {
    const char* what;
    Correction correction;
    LogInput input;
};

const CorrectionFault kCorrectionFaults[] = {
    {"no reason", {0, 1, {}, "ada", "  ", true, {}, {}}, LogInput::Reason},
    {"nothing corrected", {0, 1, {}, "ada", "why", false, {}, {}}, LogInput::None},
    {"void and change", {0, 1, {}, "ada", "why", true, 30000.0, {}}, LogInput::None},
    {"a speed of 0", {0, 1, {}, "ada", "why", false, 0.0, {}}, LogInput::Rpm},
    {"minutes below 0", {0, 1, {}, "ada", "why", false, {}, -5.0}, LogInput::Minutes},
    {"no user", {0, 1, {}, "", "why", true, {}, {}}, LogInput::User},
};

class CorrectionFaults : public testing::TestWithParam<CorrectionFault> {};

TEST_P(CorrectionFaults, AreRefused)
{
    const auto checked = CheckCorrection(GetParam().correction);
    ASSERT_FALSE(checked) << GetParam().what;
    EXPECT_EQ(checked.error().input, GetParam().input) << checked.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Corrections, CorrectionFaults, testing::ValuesIn(kCorrectionFaults));

struct RunFault {
    const char* what;
    void (*change)(LoggedRun&);
    LogInput input;
};

const RunFault kRunFaults[] = {
    {"no speed", [](LoggedRun& r) { r.rpm = 0; }, LogInput::Rpm},
    {"no time", [](LoggedRun& r) { r.minutes = -1; }, LogInput::Minutes},
    {"time not a number", [](LoggedRun& r) { r.minutes = std::nan(""); }, LogInput::Minutes},
    {"density 0", [](LoggedRun& r) { r.density = 0.0; }, LogInput::Density},
    {"below absolute zero", [](LoggedRun& r) { r.temperature = -300.0; }, LogInput::Temperature},
    {"no user", [](LoggedRun& r) { r.user = " "; }, LogInput::User},
    {"a note with a line break", [](LoggedRun& r) { r.note = "a\nb"; }, LogInput::Note},
};

class RunFaults : public testing::TestWithParam<RunFault> {};

TEST_P(RunFaults, AreRefused)
{
    LoggedRun run = ARun(1, 30000, 60);
    GetParam().change(run);
    const auto checked = CheckRun(run);
    ASSERT_FALSE(checked) << GetParam().what;
    EXPECT_EQ(checked.error().input, GetParam().input) << checked.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Runs, RunFaults, testing::ValuesIn(kRunFaults));

TEST(RunLog, ARunIsKeptTrimmedWithAnEmptyNoteNotGiven)
{
    LoggedRun run = ARun(1, 30000, 60);
    run.user = " ada ";
    run.note = "  ";
    const auto checked = CheckRun(run);
    ASSERT_TRUE(checked) << checked.error().reason;
    EXPECT_EQ(checked->user, "ada");
    EXPECT_FALSE(checked->note);
}

} // namespace
} // namespace rotaglen::rotorlog
