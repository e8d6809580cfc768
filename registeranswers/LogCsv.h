#pragma once

// The log's CSV file: every entry of a register and its run log, one a row, in the order they were
// made (a rotor registered, rules set, a run, a correction, an inspection, a rotor retired), each
// under the column of its name and runs and corrections with their numbers in the log. The page
// exports and imports it, and so does rotaglen-cli, so a lab moves its whole log between the two.

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basics/Result.h"

namespace rotaglen::registeranswers {

// An entry's texts by their names: "kind", "serial", "rpm", ...
using EntryTexts = std::map<std::string, std::string, std::less<>>;

// Every name an entry may hold, in the order of the file's columns.
std::span<const std::string_view> LogEntryKeys();
// "kind,id,serial,...": the header the file begins with.
std::string LogCsvHeader();

// The file of `entries`: the header, then each entry's texts under their columns, a name it lacks
// an empty field; texts a spreadsheet would take for a formula kept as texts.
std::string LogCsv(std::span<const EntryTexts> entries);

struct LogCsvRow {
    std::size_t row = 0; // as a spreadsheet numbers it, the header row 1
    EntryTexts entry;    // every column the file has, its texts as written
};
struct LogCsvFault {
    std::size_t row = 0;
    std::string reason; // one line, without the row's number
};

// The file's rows, or why it is no log file: it is no CSV, it is empty, a column is no entry's
// name or is given twice, there is no column kind, a row has more or fewer fields than the header.
// What each entry says is checked by whoever keeps it, in its own words.
basics::Result<std::vector<LogCsvRow>, LogCsvFault> ReadLogCsv(std::string_view text);

} // namespace rotaglen::registeranswers
