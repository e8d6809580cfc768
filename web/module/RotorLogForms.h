#pragma once

// The boxes of the Rotor log's forms, described as every form of the page is (PageForms.h): one
// form for each kind of entry the log takes, each answered by its own question ("log.run").

#include <string_view>
#include <vector>

#include "PageForms.h"

namespace rotaglen::web {

std::vector<Form> RotorLogForms();

// The kind of entry a form's question adds ("run" for "log.run"); empty for any other question.
std::string_view EntryKindOf(std::string_view question);

} // namespace rotaglen::web
