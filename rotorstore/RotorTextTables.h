#pragma once

// The rules of RotorText.h over tables written from the desktop's ICU (UnicodeTablesWriter), for a
// build that has no ICU: the web page's. Their own names, so that a test can hold them beside
// ICU's and find where the two part.

#include <optional>
#include <string>
#include <string_view>

namespace rotaglen::rotorstore::tables {

std::optional<std::string> TextFault(std::string_view text);
std::string FoldedRotorName(std::string_view name);

} // namespace rotaglen::rotorstore::tables
