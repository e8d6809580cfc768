#include "RotorLogAnswers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "PageAnswers.h"
#include "PageForms.h"
#include "RotorLogForms.h"
#include "basics/AsciiText.h"
#include "basics/CsvRecords.h"
#include "basics/CutShort.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/SpreadsheetCell.h"
#include "registeranswers/LogCsv.h"
#include "registeranswers/RegisterAnswers.h"

namespace rotaglen::web {

namespace {

using namespace rotorlog;
using nlohmann::ordered_json;

// How many entries left out are said one by one, and how long a line about one may be, as My
// rotors says them.
constexpr std::size_t kLeftOutSaid = 5;
constexpr std::size_t kLineCharacters = 1000;

struct Asked {
    RotorLogBook& book;
    const planner::RotorSet& rotors;
    const EntryTexts& fields;
    const nlohmann::json& request;

    std::string text(std::string_view key) const
    {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    }
    PageClock clock() const
    {
        PageClock clock;
        const auto number = [&](std::string_view key) -> long long {
            const auto found = request.find(key);
            return found != request.end() && found->is_number_integer() ? found->get<long long>() : 0;
        };
        clock.now = Instant(std::chrono::seconds(number("now")));
        clock.offset = std::chrono::seconds(number("offset"));
        // [[instant, offset], ...], oldest first; anything else in it is not the page's and is left out.
        if (const auto changes = request.find("offsets"); changes != request.end() && changes->is_array()) {
            for (const auto& change : *changes) {
                if (!change.is_array() || change.size() != 2 || !change[0].is_number_integer() ||
                    !change[1].is_number_integer())
                    continue;
                const Instant from{std::chrono::seconds(change[0].get<long long>())};
                if (clock.changes.empty() || clock.changes.back().first < from)
                    clock.changes.emplace_back(from, std::chrono::seconds(change[1].get<long long>()));
            }
        }
        return clock;
    }
};

ordered_json Problem(std::string_view field, std::string reason)
{
    return {{"problems", {{{"field", field}, {"reason", std::move(reason)}}}}};
}

ordered_json EntryJson(const EntryTexts& entry)
{
    ordered_json kept = ordered_json::object();
    for (const std::string_view key : EntryKeys())
        if (const auto found = entry.find(key); found != entry.end())
            kept[std::string(key)] = found->second;
    return kept;
}

// An entry as the browser holds it: a record of texts, or nothing where it is anything else (a
// number where a text belongs was not written by the page).
std::optional<EntryTexts> TextsOf(const nlohmann::json& stored)
{
    if (!stored.is_object())
        return std::nullopt;
    EntryTexts texts;
    for (const auto& [key, value] : stored.items()) {
        if (!value.is_string())
            return std::nullopt;
        texts.emplace(key, value.get<std::string>());
    }
    return texts;
}

std::string KindWords(const EntryTexts& entry)
{
    const auto kind = entry.find("kind");
    return kind == entry.end() || kind->second.empty() ? "" : " (" + basics::QuotedShort(kind->second) + ")";
}

// ---- the register and a serial's status, in rotaglen-cli's columns ----

using planner::AnswerColumn;

ordered_json ColumnsJson(const std::vector<AnswerColumn>& columns)
{
    ordered_json list = ordered_json::array();
    for (const AnswerColumn& column : columns)
        list.push_back({{"key", column.key}, {"heading", column.heading}});
    return list;
}

// The answer's cells as the page reads them, each a text under its column's key ("" for none).
void PutCells(ordered_json& row, const std::vector<AnswerColumn>& columns,
              const std::vector<planner::AnswerCell>& cells)
{
    for (std::size_t c = 0; c < columns.size() && c < cells.size(); ++c)
        row[columns[c].key] = cells[c].forPrograms();
}

// The rows as `rotaglen-cli register list` and `log list` write them with --format csv.
std::string CsvOf(const std::vector<AnswerColumn>& columns, const ordered_json& rows)
{
    std::vector<std::string> fields;
    for (const AnswerColumn& column : columns)
        fields.push_back(column.key);
    std::string csv = planner::CsvLine(fields);
    for (const ordered_json& row : rows) {
        fields.clear();
        for (const AnswerColumn& column : columns) {
            const auto found = row.find(column.key);
            fields.push_back(found != row.end() && found->is_string() ? found->get<std::string>() : "");
        }
        csv += planner::CsvLine(fields);
    }
    return csv;
}

ordered_json StatusRow(const RotorLogBook& book, const planner::RotorSet& rotors, const RegisteredRotor& rotor,
                       Instant now)
{
    ordered_json row = {{"serial", rotor.serial}, {"rotor", rotor.model}, {"name", rotor.name.value_or("")}};
    std::string why;
    const std::optional<StatusInputs> inputs = book.inputs(rotor, rotors, now, &why);
    if (!inputs) {
        row["problem"] = why;
        return row;
    }
    const SerialStatus s = StatusOf(*inputs);
    PutCells(row, registeranswers::StatusColumns(), registeranswers::StatusCells(rotor, s));
    row["warningLines"] = s.warnings;
    return row;
}

ordered_json ListRegister(const Asked& a)
{
    const Instant now = a.clock().now;
    const std::string only = a.text("serial");
    ordered_json rows = ordered_json::array();
    for (const RegisteredRotor& rotor : a.book.rotors())
        if (only.empty() || FoldedSerial(rotor.serial) == FoldedSerial(only))
            rows.push_back(StatusRow(a.book, a.rotors, rotor, now));
    if (!only.empty() && rows.empty())
        return Problem("serial", "there is no serial " + basics::QuotedShort(only) + " in the register");
    if (a.text("format") == "csv")
        return {{"csv", CsvOf(registeranswers::StatusColumns(), rows)}};
    return {{"columns", ColumnsJson(registeranswers::StatusColumns())}, {"rows", rows}};
}

ordered_json ListRuns(const Asked& a)
{
    const std::string serial = a.text("serial");
    if (!serial.empty() && !a.book.serial(serial))
        return Problem("serial", "there is no serial " + basics::QuotedShort(serial) + " in the register");
    const PageClock clock = a.clock();
    ordered_json rows = ordered_json::array();
    const std::vector<CorrectedRun> all = a.book.runs(serial);
    // The latest runs only, where the page asks for so many ("shown"): a log of a hundred thousand
    // runs is not laid out at once. The CSV holds every one.
    std::size_t from = 0;
    if (const std::string shown = a.text("shown"); !shown.empty() && a.text("format") != "csv") {
        const unsigned long long count = std::strtoull(shown.c_str(), nullptr, 10);
        if (count > 0 && count < all.size())
            from = all.size() - count;
    }
    for (std::size_t at = from; at < all.size(); ++at) {
        const CorrectedRun& each = all[at];
        ordered_json row = ordered_json::object();
        PutCells(row, registeranswers::RunColumns(),
                 registeranswers::RunCells(each, clock.offsetAt(each.run.at)));
        row["voided"] = each.voided;
        rows.push_back(std::move(row));
    }
    if (a.text("format") == "csv")
        return {{"csv", CsvOf(registeranswers::RunColumns(), rows)}};
    return {{"columns", ColumnsJson(registeranswers::RunColumns())}, {"rows", rows}, {"count", all.size()}};
}

// ---- entries: typed in, read back from the browser, and in the CSV file ----

// One entry typed in on the page's form of its kind, checked against the book and added to it.
ordered_json AddEntry(const Asked& a, std::string_view kind)
{
    EntryTexts entry = a.fields;
    entry["kind"] = std::string(kind);
    const auto added = a.book.add(entry, a.rotors, a.clock(), true);
    if (const auto* refusal = std::get_if<EntryRefusal>(&added))
        return Problem(refusal->key, refusal->reason);
    ordered_json answer = {{"entry", EntryJson(std::get<EntryTexts>(added))}};
    if (kind == "correction" && !a.book.corrections().empty())
        if (auto warning = a.book.speedWarning(a.book.corrections().back(), a.rotors, a.clock().now))
            answer["warning"] = *warning;
    return answer;
}

// The entries the browser keeps, read in their order into a new book. An entry the book cannot
// take (edited by hand, its model gone from My rotors) is left out and said; the page keeps it as
// it was stored, in its place, so that nothing it could not read is lost.
ordered_json SetEntries(const Asked& a)
{
    a.book.clear();
    ordered_json leftOut = ordered_json::array();
    ordered_json refused = ordered_json::array();
    const auto list = a.request.find("entries");
    const PageClock clock = a.clock();
    std::size_t kept = 0;
    if (list != a.request.end() && list->is_array()) {
        for (std::size_t at = 0; at < list->size(); ++at) {
            const std::optional<EntryTexts> texts = TextsOf((*list)[at]);
            std::string why;
            if (!texts) {
                why = "it is not a record of texts";
            } else {
                const auto added = a.book.add(*texts, a.rotors, clock, false);
                if (const auto* refusal = std::get_if<EntryRefusal>(&added))
                    why = refusal->reason;
            }
            if (why.empty()) {
                ++kept;
                continue;
            }
            leftOut.push_back(at);
            if (refused.size() < kLeftOutSaid)
                refused.push_back(basics::CutShort("entry " + std::to_string(at + 1) +
                                                       (texts ? KindWords(*texts) : "") + " is left out: " + why,
                                                   kLineCharacters));
        }
    }
    return {{"kept", kept}, {"leftOut", leftOut}, {"refused", refused}};
}

// Every entry the book holds, one a line, in its order: what the page imports again.
ordered_json ExportEntries(const Asked& a) { return {{"csv", registeranswers::LogCsv(a.book.entries())}}; }

// A file's entries added to the book after its own, every one or none: the first that cannot be
// kept refuses the file, naming its row. Runs and corrections are numbered after the book's last,
// and a correction's run with them, so that a log exported and imported into an empty one keeps
// its numbers.
ordered_json ImportEntries(const Asked& a)
{
    const std::string bytes = a.text("csvBytes");
    const std::string text = bytes.empty() ? a.text("csv") : BytesOf(bytes);
    const auto rowProblem = [](std::size_t row, std::string reason) {
        return Problem("csv", basics::CutShort("row " + std::to_string(row) + ": " + reason, kLineCharacters));
    };
    const auto rows = registeranswers::ReadLogCsv(text);
    if (!rows)
        return rowProblem(rows.error().row, rows.error().reason);

    const long long offset = a.book.lastNumber();
    std::map<long long, bool> fileNumbers; // the file's own numbers: true for a run
    RotorLogBook trial = a.book;
    ordered_json added = ordered_json::array();
    for (const registeranswers::LogCsvRow& record : *rows) {
        EntryTexts entry = record.entry;
        const std::string kind = entry["kind"];
        // The file's numbers moved past the book's; a number that is no whole number is left for
        // the book to refuse in its words.
        const auto renumber = [&](std::string_view key) {
            long long n = 0;
            const std::string& typed = entry[std::string(key)];
            if (std::sscanf(typed.c_str(), "%lld", &n) == 1 && std::to_string(n) == typed && n > 0)
                entry[std::string(key)] = std::to_string(n + offset);
            return n;
        };
        if (kind == "run" || kind == "correction")
            fileNumbers.emplace(renumber("id"), kind == "run");
        if (kind == "correction") {
            const long long run = renumber("run");
            const auto found = fileNumbers.find(run);
            if (found == fileNumbers.end() || !found->second)
                return rowProblem(record.row, "the correction names run " + basics::QuotedShort(entry["run"]) +
                                                  ", which is no run above it in the file");
        }
        const auto kept = trial.add(entry, a.rotors, a.clock(), false);
        if (const auto* refusal = std::get_if<EntryRefusal>(&kept))
            return rowProblem(record.row, refusal->reason);
        added.push_back(EntryJson(std::get<EntryTexts>(kept)));
    }
    a.book = std::move(trial);
    return {{"entries", added}};
}

struct Question {
    std::string_view name;
    ordered_json (*answer)(const Asked&);
};

constexpr Question kQuestions[] = {
    {"log.set", SetEntries},
    {"log.list", ListRegister},
    {"log.runs", ListRuns},
    {"log.export", ExportEntries},
    {"log.import", ImportEntries},
};

} // namespace

std::optional<ordered_json> LogAnswer(RotorLogBook& book, const planner::RotorSet& rotors, std::string_view question,
                                      const EntryTexts& fields, const nlohmann::json& request)
{
    if (const std::string_view kind = EntryKindOf(question); !kind.empty()) {
        // As every form's question: a name the form lacks is a box the book would never read.
        const Form* form = FormOf(question);
        ordered_json unknown = ordered_json::array();
        for (const auto& [name, text] : fields)
            if (form == nullptr || !form->describes(name))
                unknown.push_back({{"field", name}, {"reason", "the " + (form ? form->name : std::string(question)) +
                                                                  " form has no box named \"" + name + "\""}});
        if (!unknown.empty())
            return ordered_json{{"problems", unknown}};
        return AddEntry(Asked{book, rotors, fields, request}, kind);
    }
    for (const Question& each : kQuestions)
        if (each.name == question)
            return each.answer(Asked{book, rotors, fields, request});
    return std::nullopt;
}

std::vector<std::string> LogQuestionNames()
{
    std::vector<std::string> names;
    for (const Question& each : kQuestions)
        names.emplace_back(each.name);
    for (const Form& form : RotorLogForms())
        names.insert(names.end(), form.questions.begin(), form.questions.end());
    return names;
}

} // namespace rotaglen::web
