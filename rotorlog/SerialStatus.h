#pragma once

// A serial's status, worked out by one pure function from what the register and the log hold and
// the time now, which the caller gives: the core never reads the clock. The same function checks
// a new run before it is logged, so what the status says and what the log refuses never part.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rotorlog/LogDates.h"
#include "rotorlog/LogRefusal.h"
#include "rotorlog/Register.h"

namespace rotaglen::rotorlog {

// The log's counts for one serial, voided runs left out.
struct LogCounts {
    long long runs = 0;
    long long runsSinceInspection = 0;     // all of them when it was never inspected
    std::optional<Date> lastInspection;
};

// One entry of a serial's log as its counts see it, in the order the log keeps them: a run (voided
// or not) or an inspection on a day.
struct CountedEntry {
    enum class Kind { Run, VoidedRun, Inspection } kind = Kind::Run;
    Date inspectedOn{}; // for an inspection
};
// The counts of one serial's log, from its entries in their order: runs not voided, those after
// the last inspection, and that inspection's day.
LogCounts CountsOf(std::span<const CountedEntry> entries);

struct StatusInputs {
    RegisteredRotor rotor;
    double modelMaxRpm = 0;  // the model's own maximum speed
    LifeRules rules;         // RulesInForce for this serial
    bool ownRules = false;   // the serial's own rules, not its model's
    LogCounts counts;
    Instant now{};
};

// The rule a limit comes from, for a status or a refusal to name.
enum class LifeLimit { MaxRuns, MaxYears, InspectEveryRuns, InspectEveryYears, Derating };

enum class StatusWord { InService, Derated, InspectionDue, Retired };
std::string_view StatusWordText(StatusWord word); // "in service", "derated", "inspection due", "retired"

// Warnings begin at 90 % of a limit: the lab then has time to order a rotor or book an inspection.
inline constexpr double kWarnAtShare = 0.9;

struct SerialStatus {
    long long runs = 0;
    std::optional<long long> runsLeft; // under the runs rule, where there is one
    double ageYears = 0;               // from StartDate, which ageFrom names ("made", "bought")
    std::string ageFrom;
    // The next inspection: after this many runs in all, or on this day, whichever comes first.
    std::optional<long long> inspectionAfterRun;
    std::optional<Date> inspectionBy;
    bool inspectionDue = false; // no run until an inspection is recorded
    double maxSpeedInForce = 0; // the model's maximum, or the derating step's in force
    std::optional<DerateStep> derated;
    std::optional<Date> retireOn; // by the years rule
    bool retired = false;
    std::optional<LifeLimit> retiredBy; // nothing when people retired it (rotor.retired)
    std::string retiredBecause;         // one line: which rule, or the people's reason
    StatusWord word = StatusWord::InService;
    std::vector<std::string> warnings;  // each one line, from 90 % of a limit
};

SerialStatus StatusOf(const StatusInputs& inputs);

// A run about to be logged, as its front end read it.
struct NewRun {
    Instant at{};
    double rpm = 0;
    double minutes = 0;
};

// Why the run cannot be logged, in the words a safety officer reads; nothing when it can. Refused:
// a rotor retired by people or by a rule (the runs it may have were had, or its years were up when
// the run was), an inspection due, a speed above the one in force, a time in the future or before
// the rotor was made (or bought), a speed or time not above 0. The run's own time holds for rules
// of years: a run logged late is judged by the day it ran.
std::optional<LogRefusal> RunRefusal(const StatusInputs& before, const NewRun& run);

// The maximum speed in force for a serial's Nth run (from 1): its model's, or that of the last
// derating step whose runs had been had before it. A correction that gives a run a speed above it
// tells of a run the rules did not allow, which the lab must hear of.
double MaxSpeedForRun(double modelMaxRpm, const LifeRules& rules, long long runNumber);

// What the lab is told of a correction that gives run `runId` of `serial` a real speed `rpm` above
// the `limit` in force for that run: the run is kept as it happened, and this said of it.
std::string AboveLimitWarning(long long runId, std::string_view serial, double rpm, double limit);

// A figure as the register's words write it, a speed or a number of years: at most 15 significant
// digits, no trailing zeros ("36000", "12500.5", "7.5"), as the planner's reasons write theirs.
std::string RpmText(double rpm);

} // namespace rotaglen::rotorlog
