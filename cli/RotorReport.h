#pragma once

// A rotor's eight texts as `rotors` and `show` write them, and as `rotor add` and `rotor edit`
// show the rotor they kept: the same columns, so a script reads all of them alike.

#include <vector>

#include "cli/Report.h"
#include "planner/Planner.h"

namespace rotaglen::cli {

std::vector<Column> RotorColumns();
std::vector<Cell> RotorCells(const planner::Rotor& rotor);

} // namespace rotaglen::cli
