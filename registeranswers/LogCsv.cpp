#include "registeranswers/LogCsv.h"

#include <algorithm>

#include "basics/AsciiText.h"
#include "basics/CsvRecords.h"
#include "basics/CutShort.h"
#include "planner/PlannerText.h"
#include "planner/SpreadsheetCell.h"

namespace rotaglen::registeranswers {

namespace {

constexpr std::string_view kKeys[] = {
    "kind",     "id",        "serial",      "rotor", "made",  "bought",  "name",
    "max_runs", "max_years", "inspect_every_runs", "inspect_every_years", "derate_after", "derated_speed",
    "run",      "at",        "user",        "rpm",   "minutes", "density", "temperature",
    "note",     "void",      "reason",      "date",
};

} // namespace

std::span<const std::string_view> LogEntryKeys() { return kKeys; }

std::string LogCsvHeader()
{
    std::string line;
    for (const std::string_view key : kKeys)
        line += (line.empty() ? "" : ",") + std::string(key);
    return line;
}

std::string LogCsv(std::span<const EntryTexts> entries)
{
    std::vector<std::string> fields(std::begin(kKeys), std::end(kKeys));
    std::string csv = planner::CsvLine(fields);
    for (const EntryTexts& entry : entries) {
        fields.clear();
        for (const std::string_view key : kKeys) {
            const auto found = entry.find(key);
            fields.push_back(found == entry.end() ? "" : found->second);
        }
        csv += planner::CsvLine(fields);
    }
    return csv;
}

basics::Result<std::vector<LogCsvRow>, LogCsvFault> ReadLogCsv(std::string_view text)
{
    const auto records = basics::ReadCsvRecords(text);
    if (!records)
        return LogCsvFault{records.error().row, records.error().reason};
    if (records->empty())
        return LogCsvFault{1, "the file is empty; it needs a header row naming the columns " + LogCsvHeader()};
    std::vector<std::string> columns;
    const std::size_t headerRow = records->front().row;
    for (const std::string& cell : records->front().fields) {
        const std::string key = basics::AsciiLower(basics::Trimmed(cell, " "));
        if (std::ranges::find(kKeys, key) == std::end(kKeys))
            return LogCsvFault{headerRow,
                               "unknown column " + basics::QuotedShort(cell) + "; the columns are " + LogCsvHeader()};
        if (std::ranges::find(columns, key) != columns.end())
            return LogCsvFault{headerRow, "the column " + key + " is given twice"};
        columns.push_back(key);
    }
    if (std::ranges::find(columns, "kind") == columns.end())
        return LogCsvFault{headerRow, "the file has no column kind; the columns are " + LogCsvHeader()};
    std::vector<LogCsvRow> rows;
    for (std::size_t i = 1; i < records->size(); ++i) {
        const basics::CsvRecord& record = (*records)[i];
        if (record.fields.size() != columns.size())
            return LogCsvFault{record.row, "it has " + std::to_string(record.fields.size()) +
                                               " fields; the header has " + std::to_string(columns.size())};
        LogCsvRow row{record.row, {}};
        for (std::size_t c = 0; c < columns.size(); ++c)
            row.entry[columns[c]] = planner::FormulaRestored(record.fields[c]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace rotaglen::registeranswers
