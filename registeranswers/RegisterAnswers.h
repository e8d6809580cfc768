#pragma once

// What the register and the log answer, as data (planner::Answer's cells and columns): a serial's
// status as `register show` and `register list` give it, a run as `log list` gives it, and the
// life rules a serial is held to, one line each. rotaglen-cli prints these, the page's module
// passes them on and the planner window binds them, so none of the three words them itself.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "planner/Answer.h"
#include "rotorlog/Register.h"
#include "rotorlog/RunLog.h"
#include "rotorlog/SerialStatus.h"

namespace rotaglen::registeranswers {

// serial, rotor, name, runs, runs_left, age_years, next_inspection, max_speed_in_force, status,
// retired_because, warnings.
const std::vector<planner::AnswerColumn>& StatusColumns();
std::vector<planner::AnswerCell> StatusCells(const rotorlog::RegisteredRotor& rotor,
                                             const rotorlog::SerialStatus& status);

// "after run 40 or by 2027-03-01", "by 2027-03-01", or empty where no rule of inspection holds.
std::string NextInspectionText(const rotorlog::SerialStatus& status);
// The warnings as one line, "; " between them.
std::string WarningsText(const std::vector<std::string>& warnings);

// run, serial, at, user, rpm, minutes, density, temperature, note, corrected.
const std::vector<planner::AnswerColumn>& RunColumns();
// The run as its corrections leave it, its time shown at `offset` east of UTC (the reader's then).
std::vector<planner::AnswerCell> RunCells(const rotorlog::CorrectedRun& run, std::chrono::seconds offset);
// What its corrections did: "void (correction 7)", "logged as 30000 rpm, 20 min (correction 7 9)",
// or empty for a run never corrected.
std::string CorrectedText(const rotorlog::CorrectedRun& run);

// The rules in force for a serial as its people read them: a first line saying whose they are
// (`ownRules`, else its model `model`'s), then one line a rule; a serial without rules is said to be
// held to `modelMaxRpm`, its model's maximum.
std::vector<std::string> RuleLines(const rotorlog::LifeRules& rules, bool ownRules, std::string_view model,
                                   double modelMaxRpm);

} // namespace rotaglen::registeranswers
