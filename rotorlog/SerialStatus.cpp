/*
 * Works out a serial's state from its rotor, its rules and the counts of its log, and decides
 * whether a new run may be logged. LimitsOf turns the rules into days, run numbers and a speed;
 * StatusOf compares those with the counts and the clock it is given; RunRefusal asks StatusOf
 * again with the clock set to the run's own time. Nothing is remembered between calls, so the
 * caller must pass counts that match the log. The derating loops expect steps in rising order of
 * runs, as CheckLifeRules leaves them.
 */
#include "rotorlog/SerialStatus.h"

#include <cmath>
#include <cstdio>

namespace rotaglen::rotorlog {

namespace {

std::string Count(long long n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Whether `used` of `limit` is at or past the warning share, in exact integer terms for counts.
bool NearCount(long long used, long long limit) { return used * 10 >= limit * 9; }

// The rules resolved for one serial at its present count; an empty member means no such rule or
// step. `derated` is the last step reached and `next` the first one still ahead.
struct Limits {
    std::optional<Date> retireOn;
    std::optional<long long> inspectionAfterRun;
    std::optional<Date> inspectionBy;
    double maxRpm = 0;
    std::optional<DerateStep> derated;
    std::optional<DerateStep> next;
};

Limits LimitsOf(const StatusInputs& in)
{
    Limits limits;
    const LifeRules& rules = in.rules;
    if (rules.maxYears)
        limits.retireOn = YearsAfter(StartDate(in.rotor), *rules.maxYears);
    // Runs less those since the inspection is the count at which it was last inspected. With 95
    // runs, 15 of them since, and an inspection every 40, that is 80, so the next is due after run
    // 120.
    if (rules.inspectEveryRuns)
        limits.inspectionAfterRun = in.counts.runs - in.counts.runsSinceInspection + *rules.inspectEveryRuns;
    // Until a first inspection is recorded, the interval counts from the day the rotor's life
    // starts.
    if (rules.inspectEveryYears)
        limits.inspectionBy =
            YearsAfter(in.counts.lastInspection.value_or(StartDate(in.rotor)), *rules.inspectEveryYears);
    limits.maxRpm = in.modelMaxRpm;
    // Relies on rising steps: each one reached overwrites the one before, and the first not
    // reached becomes `next`. At 150 runs, with steps after 100 and 200, the speed is that of the
    // step at 100 and `next` is the one at 200.
    for (const DerateStep& step : rules.derating) {
        if (in.counts.runs >= step.afterRuns) {
            limits.maxRpm = step.maxRpm;
            limits.derated = step;
        } else if (!limits.next) {
            limits.next = step;
        }
    }
    return limits;
}

// A rule that is absent would read as 0 here, so callers ask only for a limit they have found set.
std::string RuleWords(LifeLimit limit, const LifeRules& rules)
{
    switch (limit) {
    case LifeLimit::MaxRuns:
        return "retire after " + Count(rules.maxRuns.value_or(0), "run", "runs");
    case LifeLimit::MaxYears:
        return "retire after " + RpmText(rules.maxYears.value_or(0)) + " years";
    case LifeLimit::InspectEveryRuns:
        return "inspect every " + Count(rules.inspectEveryRuns.value_or(0), "run", "runs");
    case LifeLimit::InspectEveryYears:
        return "inspect every " + RpmText(rules.inspectEveryYears.value_or(0)) + " years";
    case LifeLimit::Derating:
        return "lower speeds after set runs";
    }
    return {};
}

std::string Whose(const StatusInputs& in) { return in.ownRules ? "its own rules" : "the rules for " + in.rotor.model; }

} // namespace

// The entries' order matters, because an inspection clears only the runs before it in the list.
// Run, run, inspection, run, voided run gives 3 runs, 1 of them since the inspection.
LogCounts CountsOf(std::span<const CountedEntry> entries)
{
    LogCounts counts;
    for (const CountedEntry& entry : entries) {
        switch (entry.kind) {
        case CountedEntry::Kind::Run:
            ++counts.runs;
            ++counts.runsSinceInspection;
            break;
        case CountedEntry::Kind::VoidedRun:
            break;
        case CountedEntry::Kind::Inspection:
            // The inspection listed last supplies the date, whatever dates the others carry. The
            // total of runs is left alone: an inspection does not give life back.
            counts.lastInspection = entry.inspectedOn;
            counts.runsSinceInspection = 0;
            break;
        }
    }
    return counts;
}

// Only words the warning; comparing the speed with the limit is the caller's part.
std::string AboveLimitWarning(long long runId, std::string_view serial, double rpm, double limit)
{
    return "run " + std::to_string(runId) + " of serial " + std::string(serial) + " is now at " + RpmText(rpm) +
           " rpm, above the " + RpmText(limit) +
           " rpm in force for it: tell the safety officer, and have the rotor inspected as its manual asks after a run "
           "above its limit";
}

std::string RpmText(double rpm)
{
    // %.15g drops trailing zeros, so 30000 prints as "30000" and 2.5 as "2.5", and it stops short
    // of the digits where binary rounding shows. Years are printed through it too.
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", rpm);
    return text;
}

// `runNumber` counts from 1, so the runs before it are one fewer. With a step after 100 runs, run
// 100 still has the earlier speed and run 101 the lower one, which agrees with LimitsOf when it is
// given the 100 runs already logged.
double MaxSpeedForRun(double modelMaxRpm, const LifeRules& rules, long long runNumber)
{
    double speed = modelMaxRpm;
    for (const DerateStep& step : rules.derating) {
        if (runNumber - 1 >= step.afterRuns)
            speed = step.maxRpm;
    }
    return speed;
}

std::string_view StatusWordText(StatusWord word)
{
    switch (word) {
    case StatusWord::InService:
        return "in service";
    case StatusWord::Derated:
        return "derated";
    case StatusWord::InspectionDue:
        return "inspection due";
    case StatusWord::Retired:
        return "retired";
    }
    return {};
}

SerialStatus StatusOf(const StatusInputs& in)
{
    const LifeRules& rules = in.rules;
    const Limits limits = LimitsOf(in);
    const Date today = DayOf(in.now);
    SerialStatus status;
    status.runs = in.counts.runs;
    status.ageFrom = std::string(StartWord(in.rotor));
    status.ageYears = YearsBetween(StartDate(in.rotor), today);
    status.maxSpeedInForce = limits.maxRpm;
    status.derated = limits.derated;
    status.retireOn = limits.retireOn;
    status.inspectionAfterRun = limits.inspectionAfterRun;
    status.inspectionBy = limits.inspectionBy;
    if (rules.maxRuns)
        status.runsLeft = std::max(0LL, *rules.maxRuns - in.counts.runs);

    // The first ground that holds supplies the reason. Retirement by the lab comes first and
    // leaves `retiredBy` unset, since no rule caused it.
    if (in.rotor.retired) {
        status.retired = true;
        status.retiredBecause = "retired by the lab: " + in.rotor.retiredReason;
    } else if (rules.maxRuns && in.counts.runs >= *rules.maxRuns) {
        // With 500 runs allowed the 500th can still be logged, and the rotor is retired once it
        // counts.
        status.retired = true;
        status.retiredBy = LifeLimit::MaxRuns;
        status.retiredBecause = "it has had the " + Count(*rules.maxRuns, "run", "runs") + " " + Whose(in) +
                                " allow (" + RuleWords(LifeLimit::MaxRuns, rules) + ")";
    } else if (limits.retireOn && today >= *limits.retireOn) {
        // Decided by the calendar day, not by `ageYears`: ten years from 2020-03-01 end on
        // 2030-03-01, when the mean-year age is 3652 / 365.2425, still just under 10.
        status.retired = true;
        status.retiredBy = LifeLimit::MaxYears;
        status.retiredBecause = "its years were up on " + DateText(*limits.retireOn) + ", " +
                                RpmText(*rules.maxYears) + " years from the day it was " + status.ageFrom + " (" +
                                RuleWords(LifeLimit::MaxYears, rules) + ", " + Whose(in) + ")";
    }
    if (!status.retired) {
        // Either inspection rule is enough by itself, and the due day already counts as due. A
        // retired rotor is not asked for an inspection.
        status.inspectionDue = (limits.inspectionAfterRun && in.counts.runs >= *limits.inspectionAfterRun) ||
                               (limits.inspectionBy && today >= *limits.inspectionBy);
    }
    // The gravest state names the status. A derated rotor due for inspection reads "inspection
    // due", while `derated` and the speed in force still tell of the lower limit.
    status.word = status.retired         ? StatusWord::Retired
                  : status.inspectionDue ? StatusWord::InspectionDue
                  : limits.derated       ? StatusWord::Derated
                                         : StatusWord::InService;
    if (status.retired)
        return status;

    // Of 500 runs allowed, 450 warns (4500 >= 4500) and 449 does not. `runsLeft` was set above
    // under the same rule, so it can be read here.
    if (rules.maxRuns && NearCount(in.counts.runs, *rules.maxRuns))
        status.warnings.push_back(Count(in.counts.runs, "run", "runs") + " of the " + std::to_string(*rules.maxRuns) +
                                  " allowed: " + Count(*status.runsLeft, "run", "runs") +
                                  " left before it is retired");
    if (limits.retireOn && status.ageYears >= kWarnAtShare * *rules.maxYears)
        status.warnings.push_back("it is retired on " + DateText(*limits.retireOn) + ", " + RpmText(*rules.maxYears) +
                                  " years from the day it was " + status.ageFrom);
    // Gives way to the "due now" warning once an inspection is due. With one every 40 runs and 116
    // runs, 36 of them since the last, it warns of run 120 with 4 runs left.
    if (rules.inspectEveryRuns && !status.inspectionDue &&
        NearCount(in.counts.runsSinceInspection, *rules.inspectEveryRuns))
        status.warnings.push_back("an inspection is due after run " + std::to_string(*limits.inspectionAfterRun) +
                                  " (" + Count(*limits.inspectionAfterRun - in.counts.runs, "run", "runs") +
                                  " left)");
    if (limits.inspectionBy && !status.inspectionDue) {
        // Must be the same starting day LimitsOf used, or the share would be measured over a
        // different interval from the one that ends on `inspectionBy`.
        const Date from = in.counts.lastInspection.value_or(StartDate(in.rotor));
        if (YearsBetween(from, today) >= kWarnAtShare * *rules.inspectEveryYears)
            status.warnings.push_back("an inspection is due by " + DateText(*limits.inspectionBy));
    }
    if (status.inspectionDue)
        status.warnings.push_back("an inspection is due now: no run can be logged until it is recorded");
    // Only the nearest step ahead is announced: one after 100 runs is warned of from 90 runs on.
    if (limits.next && NearCount(in.counts.runs, limits.next->afterRuns))
        status.warnings.push_back("after run " + std::to_string(limits.next->afterRuns) +
                                  " the maximum speed falls to " + RpmText(limits.next->maxRpm) + " rpm");
    return status;
}

// `before` must hold the counts without this run. The tests run in order and the first that fails
// is the one reported; nothing is changed or logged here.
std::optional<LogRefusal> RunRefusal(const StatusInputs& before, const NewRun& run)
{
    const std::string serial = "serial " + before.rotor.serial;
    // Retirement by the lab holds whatever the run's date, so a run from before it is refused as
    // well.
    if (before.rotor.retired)
        return LogRefusal{serial + " is retired (" + before.rotor.retiredReason + "): no run can be logged on it",
                          LogInput::Serial};
    // Needed ahead of the speed limit at the end: NaN is not greater than anything and would pass
    // that comparison.
    if (!std::isfinite(run.rpm) || run.rpm <= 0)
        return LogRefusal{"the speed must be a number of rpm above 0", LogInput::Rpm};
    if (!std::isfinite(run.minutes) || run.minutes <= 0)
        return LogRefusal{"the time at speed must be a number of minutes above 0", LogInput::Minutes};
    if (run.at > before.now)
        return LogRefusal{"the run's time, " + TimeText(run.at, std::chrono::seconds(0)) +
                              ", is in the future; a run is logged once it has run",
                          LogInput::At};
    const Date start = StartDate(before.rotor);
    // Both are days at UTC, and a run on the starting day itself is accepted.
    if (DayOf(run.at) < start)
        return LogRefusal{"the run's day, " + DateText(DayOf(run.at)) + ", is before the rotor was " +
                              std::string(StartWord(before.rotor)) + " (" + DateText(start) + ")",
                          LogInput::At};

    // The rules as they stood when the run ran.
    StatusInputs then = before;
    // Only the clock moves back; the counts stay as they are in `before`. A run made on 2027-02-27
    // and logged on 2027-03-03 is therefore not refused for an inspection due by 2027-03-01.
    then.now = run.at;
    const SerialStatus status = StatusOf(then);
    const LifeRules& rules = before.rules;
    if (status.retired)
        return LogRefusal{serial + " is retired: " + status.retiredBecause + "; no run can be logged on it",
                          LogInput::Serial};
    // Tests the two inspection rules one by one, where `inspectionDue` would only say that one of
    // them holds, so the refusal can name which.
    if (rules.inspectEveryRuns && status.inspectionAfterRun && before.counts.runs >= *status.inspectionAfterRun)
        return LogRefusal{serial + " must be inspected before its next run: " + Whose(before) + " ask for an "
                              "inspection every " + Count(*rules.inspectEveryRuns, "run", "runs") + ", and " +
                              Count(before.counts.runsSinceInspection, "run has", "runs have") +
                              " been logged since the last; record the inspection first",
                          LogInput::Serial};
    if (status.inspectionBy && DayOf(run.at) >= *status.inspectionBy)
        return LogRefusal{serial + " must be inspected before its next run: " + Whose(before) + " ask for an "
                              "inspection every " + RpmText(*rules.inspectEveryYears) + " years, due by " +
                              DateText(*status.inspectionBy) + "; record the inspection first",
                          LogInput::Serial};
    // A run at exactly the limit is allowed. `derated` decides whether the refusal cites the rules
    // or the model's own maximum.
    if (run.rpm > status.maxSpeedInForce) {
        const std::string limit =
            status.derated ? "the " + RpmText(status.maxSpeedInForce) + " rpm in force since run " +
                                 std::to_string(status.derated->afterRuns) + " (" + Whose(before) + ")"
                           : "the " + RpmText(status.maxSpeedInForce) + " rpm maximum of " + before.rotor.model;
        return LogRefusal{RpmText(run.rpm) + " rpm is above " + limit + " for " + serial, LogInput::Rpm};
    }
    return std::nullopt;
}

} // namespace rotaglen::rotorlog
