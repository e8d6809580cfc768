#pragma once

// The page's questions about the rotor register and run log ("log.add", "log.list", ...), answered
// over the book the page keeps in the browser (RotorLogBook.h) and the rotors it knows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "RotorLogBook.h"
#include "planner/RotorSet.h"

namespace rotaglen::web {

// The answer to a question about the log, or nothing when `question` is none of them. `fields`
// are the boxes' texts; `request` carries the clock ("now", seconds since 1970 UTC, and "offset",
// the reader's seconds east of UTC) and, for "log.set", the entries the browser keeps.
std::optional<nlohmann::ordered_json> LogAnswer(RotorLogBook& book, const planner::RotorSet& rotors,
                                                std::string_view question, const EntryTexts& fields,
                                                const nlohmann::json& request);

std::vector<std::string> LogQuestionNames();

} // namespace rotaglen::web
