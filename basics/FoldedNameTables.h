#pragma once

// FoldedName over tables written from the desktop's ICU (UnicodeTablesWriter), for a build that
// has no ICU: the web page's. A name of its own, so that a test can hold it beside ICU's and find
// where the two part.

#include <string>
#include <string_view>

namespace rotaglen::basics::tables {

std::string FoldedName(std::string_view name);

} // namespace rotaglen::basics::tables
