#include <gtest/gtest.h>

#include "rotorlog/SerialStatus.h"

// Every life rule below is written for these tests: the program ships none.

namespace rotaglen::rotorlog {
namespace {

using namespace std::chrono;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
Instant At(int y, unsigned m, unsigned d, int hour = 12) { return Instant(D(y, m, d)) + hours(hour); }

StatusInputs Inputs(LifeRules rules, long long runs, Instant now = At(2026, 1, 1))
{
    StatusInputs in;
    in.rotor.serial = "06U1234";
    in.rotor.model = "Test 50";
    in.rotor.made = D(2020, 1, 1);
    in.modelMaxRpm = 50000;
    in.rules = std::move(rules);
    in.counts = LogCounts{runs, runs, std::nullopt};
    in.now = now;
    return in;
}

LifeRules Runs(long long n) { return LifeRules{n, {}, {}, {}, {}}; }
LifeRules Derating(std::vector<DerateStep> steps) { return LifeRules{{}, {}, {}, {}, std::move(steps)}; }

struct StatusCase {
    const char* what;
    StatusInputs in;
    StatusWord word;
    double maxSpeed;
    std::optional<long long> runsLeft;
    std::optional<LifeLimit> retiredBy;
    std::vector<std::string> warnings; // a part of each warning, in order
};

std::vector<StatusCase> StatusCases()
{
    std::vector<StatusCase> cases = {
        {"no rules: only the model's speed", Inputs({}, 5000), StatusWord::InService, 50000, {}, {}, {}},
        {"runs below 90 %", Inputs(Runs(100), 89), StatusWord::InService, 50000, 11, {}, {}},
        {"runs at 90 %", Inputs(Runs(100), 90), StatusWord::InService, 50000, 10, {},
         {"90 runs of the 100 allowed: 10 runs left before it is retired"}},
        {"the last run allowed had", Inputs(Runs(100), 100), StatusWord::Retired, 50000, 0, LifeLimit::MaxRuns, {}},
        {"steps not reached", Inputs(Derating({{100, 45000}, {200, 40000}}), 99), StatusWord::InService, 50000, {},
         {}, {"after run 100 the maximum speed falls to 45000 rpm"}},
        {"first step in force", Inputs(Derating({{100, 45000}, {200, 40000}}), 100), StatusWord::Derated, 45000, {},
         {}, {}},
        {"second step in force", Inputs(Derating({{100, 45000}, {200, 40000}}), 250), StatusWord::Derated, 40000, {},
         {}, {}},
        {"years: age below 90 %", Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2028, 12, 31)),
         StatusWord::InService, 50000, {}, {}, {}},
        {"years: age at 90 %", Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2029, 1, 1)), StatusWord::InService,
         50000, {}, {}, {"it is retired on 2030-01-01, 10 years from the day it was made"}},
        {"years: the day they are up", Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2030, 1, 1, 0)),
         StatusWord::Retired, 50000, {}, LifeLimit::MaxYears, {}},
        {"inspection by runs near", Inputs(LifeRules{{}, {}, 50, {}, {}}, 45), StatusWord::InService, 50000, {}, {},
         {"an inspection is due after run 50 (5 runs left)"}},
        {"inspection by runs due", Inputs(LifeRules{{}, {}, 50, {}, {}}, 50), StatusWord::InspectionDue, 50000, {},
         {}, {"an inspection is due now"}},
        {"inspection by years due", Inputs(LifeRules{{}, {}, {}, 2.0, {}}, 3, At(2022, 1, 1)),
         StatusWord::InspectionDue, 50000, {}, {}, {"an inspection is due now"}},
    };
    StatusInputs inspected = Inputs(LifeRules{{}, {}, 50, 2.0, {}}, 70, At(2025, 6, 1));
    inspected.counts.runsSinceInspection = 20;
    inspected.counts.lastInspection = D(2025, 1, 1);
    cases.push_back({"inspected since: counts from the inspection", inspected, StatusWord::InService, 50000, {}, {},
                     {}});
    StatusInputs bought = Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2030, 6, 1));
    bought.rotor.made.reset();
    bought.rotor.bought = D(2021, 1, 1);
    cases.push_back({"years from the day bought when made is not known", bought, StatusWord::InService, 50000, {},
                     {}, {"it is retired on 2031-01-01, 10 years from the day it was bought"}});
    StatusInputs retired = Inputs(Runs(100), 3);
    retired.rotor.retired = true;
    retired.rotor.retiredReason = "dropped";
    cases.push_back({"retired by the lab", retired, StatusWord::Retired, 50000, 97, {}, {}});
    return cases;
}

class SerialStatuses : public testing::TestWithParam<StatusCase> {};

TEST_P(SerialStatuses, FollowTheRulesInForce)
{
    const StatusCase& c = GetParam();
    const SerialStatus status = StatusOf(c.in);
    EXPECT_EQ(StatusWordText(status.word), StatusWordText(c.word));
    EXPECT_EQ(status.maxSpeedInForce, c.maxSpeed);
    EXPECT_EQ(status.runsLeft, c.runsLeft);
    EXPECT_EQ(status.retired, c.word == StatusWord::Retired);
    EXPECT_EQ(status.retiredBy, c.retiredBy);
    ASSERT_EQ(status.warnings.size(), c.warnings.size()) << (status.warnings.empty() ? "" : status.warnings[0]);
    for (std::size_t i = 0; i < c.warnings.size(); ++i)
        EXPECT_NE(status.warnings[i].find(c.warnings[i]), std::string::npos) << status.warnings[i];
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialStatuses, testing::ValuesIn(StatusCases()),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(SerialStatus, SaysWhereTheNextInspectionFallsAndHowOldTheRotorIs)
{
    StatusInputs in = Inputs(LifeRules{{}, {}, 50, 1.0, {}}, 70, At(2025, 7, 2));
    in.counts.runsSinceInspection = 20;
    in.counts.lastInspection = D(2025, 1, 1);
    const SerialStatus status = StatusOf(in);
    EXPECT_EQ(status.inspectionAfterRun, 100);
    EXPECT_EQ(status.inspectionBy, D(2026, 1, 1));
    EXPECT_NEAR(status.ageYears, 5.5, 0.01);
    EXPECT_EQ(status.ageFrom, "made");
}

TEST(SerialStatus, EachRunIsHeldToTheSpeedInForceWhenItRan)
{
    const LifeRules rules = Derating({{100, 45000}, {200, 40000}});
    const struct {
        long long run;
        double speed;
    } cases[] = {{1, 50000}, {100, 50000}, {101, 45000}, {200, 45000}, {201, 40000}, {5000, 40000}};
    for (const auto& c : cases)
        EXPECT_EQ(MaxSpeedForRun(50000, rules, c.run), c.speed) << "run " << c.run;
    EXPECT_EQ(MaxSpeedForRun(50000, {}, 7), 50000);
}

struct RefusalCase {
    const char* what;
    StatusInputs in;
    NewRun run;
    std::optional<LogInput> refused; // nothing: logged
    const char* words;
};

std::vector<RefusalCase> RefusalCases()
{
    const Instant now = At(2026, 1, 1);
    std::vector<RefusalCase> cases = {
        {"the 100th run of 100", Inputs(Runs(100), 99), {now, 30000, 60}, {}, ""},
        {"a 101st run of 100", Inputs(Runs(100), 100), {now, 30000, 60}, LogInput::Serial,
         "serial 06U1234 is retired: it has had the 100 runs the rules for Test 50 allow (retire after 100 runs)"},
        {"at the model's maximum", Inputs({}, 0), {now, 50000, 60}, {}, ""},
        {"above the model's maximum", Inputs({}, 0), {now, 50001, 60}, LogInput::Rpm,
         "50001 rpm is above the 50000 rpm maximum of Test 50 for serial 06U1234"},
        {"above the derated speed", Inputs(Derating({{100, 45000}, {200, 40000}}), 200), {now, 42000, 60},
         LogInput::Rpm, "42000 rpm is above the 40000 rpm in force since run 200 (the rules for Test 50)"},
        {"at the derated speed", Inputs(Derating({{100, 45000}, {200, 40000}}), 200), {now, 40000, 60}, {}, ""},
        {"the 100th run still at full speed", Inputs(Derating({{100, 45000}}), 99), {now, 50000, 60}, {}, ""},
        {"in the future", Inputs({}, 0), {now + minutes(1), 30000, 60}, LogInput::At, "is in the future"},
        {"before the rotor was made", Inputs({}, 0), {At(2019, 12, 31), 30000, 60}, LogInput::At,
         "the run's day, 2019-12-31, is before the rotor was made (2020-01-01)"},
        {"no minutes", Inputs({}, 0), {now, 30000, 0}, LogInput::Minutes, "above 0"},
        {"no speed", Inputs({}, 0), {now, -1, 10}, LogInput::Rpm, "above 0"},
        {"an inspection due by runs", Inputs(LifeRules{{}, {}, 50, {}, {}}, 50), {now, 30000, 60}, LogInput::Serial,
         "must be inspected before its next run: the rules for Test 50 ask for an inspection every 50 runs, and 50 "
         "runs have been logged since the last"},
        {"an inspection due by years", Inputs(LifeRules{{}, {}, {}, 2.0, {}}, 1), {now, 30000, 60}, LogInput::Serial,
         "inspection every 2 years, due by 2022-01-01"},
        {"a late run from before its years were up", Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2030, 2, 1)),
         {At(2029, 12, 31), 30000, 60}, {}, ""},
        {"a run after its years were up", Inputs(LifeRules{{}, 10.0, {}, {}, {}}, 0, At(2030, 2, 1)),
         {At(2030, 1, 1), 30000, 60}, LogInput::Serial, "its years were up on 2030-01-01"},
    };
    StatusInputs retired = Inputs({}, 3);
    retired.rotor.retired = true;
    retired.rotor.retiredReason = "cracked at the handle";
    cases.push_back({"retired by the lab", retired, {now, 30000, 60}, LogInput::Serial,
                     "serial 06U1234 is retired (cracked at the handle)"});
    StatusInputs own = Inputs(Runs(10), 10);
    own.ownRules = true;
    cases.push_back({"its own rules named", own, {now, 30000, 60}, LogInput::Serial, "the 10 runs its own rules allow"});
    return cases;
}

class RunRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(RunRefusals, SayWhichLimitARunWouldPass)
{
    const RefusalCase& c = GetParam();
    const std::optional<LogRefusal> refusal = RunRefusal(c.in, c.run);
    ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << c.what << ": " << (refusal ? refusal->reason : "");
    if (!refusal)
        return;
    EXPECT_EQ(refusal->input, *c.refused) << c.what;
    EXPECT_NE(refusal->reason.find(c.words), std::string::npos) << refusal->reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunRefusals, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
} // namespace rotaglen::rotorlog
