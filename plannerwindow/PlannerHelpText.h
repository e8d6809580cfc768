#pragma once

// What the planner's Help window says, as Markdown: what each tab works out, with its formula and
// the k factor's limits, and where the figures come from. Made without Qt from the planner's own
// constants, so that the bounds and defaults it names are the ones the planner applies.

#include <string>

namespace rotaglen::plannerwindow {

std::string PlannerHelpMarkdown();

} // namespace rotaglen::plannerwindow
