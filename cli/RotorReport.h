#pragma once

// A rotor's eight texts as `rotors` and `show` write them, and as `rotor add` and `rotor edit`
// show the rotor they kept: the same columns, so a script reads all of them alike. Beside the
// texts, its kind and the figures the planner uses where they are not the texts: the k factor and
// R av derived for a lab's rotor that lacks them, or put in place of a catalogue figure the
// rotor's own others contradict, the capacity its tubes hold, the top speed within both limits.

#include <vector>

#include "cli/Report.h"
#include "planner/Rotor.h"

namespace rotaglen::cli {

std::vector<Column> RotorColumns();
std::vector<Cell> RotorCells(const planner::Rotor& rotor);

} // namespace rotaglen::cli
