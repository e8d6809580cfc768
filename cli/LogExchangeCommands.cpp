#include "cli/LogExchangeCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <system_error>
#include <variant>

#include "basics/AsciiText.h"
#include "basics/CutShort.h"
#include "basics/PlainDecimal.h"
#include "basics/RegularFile.h"

#include "cli/MessageText.h"
#include "cli/RegisterCommands.h"
#include "registeranswers/LogCsv.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::cli {

namespace {

using namespace rotorlog;
using registeranswers::EntryTexts;
using rotorstore::RotorRegister;

template <class T> T Done(rotorstore::Outcome<T> outcome)
{
    if (!outcome)
        throw RegisterError(outcome.error());
    return std::move(outcome.value());
}

// A figure as the file keeps it: the shortest digits that read back as the same number, without an
// exponent, as the page keeps its entries, so that a figure read back is the figure checked.
std::string Figure(double value)
{
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}
std::string Optional(const std::optional<double>& value) { return value ? Figure(*value) : std::string(); }
std::string Count(const std::optional<long long>& n) { return n ? std::to_string(*n) : std::string(); }
std::string Utc(Instant at) { return TimeText(at, std::chrono::seconds(0)); }

EntryTexts RulesEntry(const LifeRules& rules, const std::string& serial, const std::string& model)
{
    EntryTexts entry{{"kind", "rules"},
                     {"serial", serial},
                     {"rotor", model},
                     {"max_runs", Count(rules.maxRuns)},
                     {"max_years", Optional(rules.maxYears)},
                     {"inspect_every_runs", Count(rules.inspectEveryRuns)},
                     {"inspect_every_years", Optional(rules.inspectEveryYears)}};
    for (const DerateStep& step : rules.derating) {
        entry["derate_after"] += (entry["derate_after"].empty() ? "" : "; ") + std::to_string(step.afterRuns);
        entry["derated_speed"] += (entry["derated_speed"].empty() ? "" : "; ") + Figure(step.maxRpm);
    }
    return entry;
}

EntryTexts InspectionEntry(const rotorstore::RecordedInspection& recorded)
{
    return {{"kind", "inspection"},
            {"serial", recorded.serial},
            {"date", DateText(recorded.inspection.on)},
            {"user", recorded.inspection.user},
            {"note", recorded.inspection.note.value_or("")}};
}

// The register and its log as entries in the order they were made: the serials, the rules, the
// runs and corrections by their numbers with each inspection after the run it was recorded after,
// and the rotors retired by people last, since no run follows a retirement.
std::vector<EntryTexts> EntriesOf(const RotorRegister& store, const rotorstore::RegisterRead& read,
                                  const rotorstore::LogRead& log,
                                  const std::vector<rotorstore::RecordedInspection>& inspections)
{
    std::vector<EntryTexts> entries;
    for (const rotorstore::RegisterEntry& each : read.entries) {
        const RegisteredRotor& rotor = each.rotor;
        entries.push_back({{"kind", "serial"},
                           {"serial", rotor.serial},
                           {"rotor", rotor.model},
                           {"made", rotor.made ? DateText(*rotor.made) : ""},
                           {"bought", rotor.bought ? DateText(*rotor.bought) : ""},
                           {"name", rotor.name.value_or("")}});
    }
    // Every model's rules, a model no serial is registered under yet too.
    for (const auto& [model, rules] : Done(store.everyModelsRules()))
        if (!rules.empty())
            entries.push_back(RulesEntry(rules, "", model));
    for (const rotorstore::RegisterEntry& each : read.entries)
        if (each.ownRules)
            entries.push_back(RulesEntry(each.rules, each.rotor.serial, ""));

    // Each serial's inspections, oldest first, by the number of its runs they came after.
    std::map<std::string, std::vector<const rotorstore::RecordedInspection*>> waiting;
    for (const rotorstore::RecordedInspection& recorded : inspections)
        waiting[FoldedSerial(recorded.serial)].push_back(&recorded);
    const auto inspectedUpTo = [&](const std::string& folded, long long runs) {
        auto& queue = waiting[folded];
        std::size_t done = 0;
        for (; done < queue.size() && queue[done]->afterRun <= runs; ++done)
            entries.push_back(InspectionEntry(*queue[done]));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done));
    };
    for (const rotorstore::RegisterEntry& each : read.entries)
        inspectedUpTo(FoldedSerial(each.rotor.serial), 0);

    std::map<std::string, long long> runsOf;
    auto correction = log.corrections.begin();
    const auto correctionsBefore = [&](long long number) {
        for (; correction != log.corrections.end() && correction->id < number; ++correction)
            entries.push_back({{"kind", "correction"},
                               {"id", std::to_string(correction->id)},
                               {"run", std::to_string(correction->runId)},
                               {"at", Utc(correction->at)},
                               {"user", correction->user},
                               {"reason", correction->reason},
                               {"void", correction->voids ? "yes" : ""},
                               {"rpm", Optional(correction->rpm)},
                               {"minutes", Optional(correction->minutes)}});
    };
    for (const LoggedRun& run : log.runs) {
        correctionsBefore(run.id);
        entries.push_back({{"kind", "run"},
                           {"id", std::to_string(run.id)},
                           {"serial", run.serial},
                           {"at", Utc(run.at)},
                           {"user", run.user},
                           {"rpm", Figure(run.rpm)},
                           {"minutes", Figure(run.minutes)},
                           {"density", Optional(run.density)},
                           {"temperature", Optional(run.temperature)},
                           {"note", run.note.value_or("")}});
        const std::string folded = FoldedSerial(run.serial);
        inspectedUpTo(folded, ++runsOf[folded]);
    }
    correctionsBefore(std::numeric_limits<long long>::max());
    // An inspection after runs the log no longer reads (a row left out) still belongs to its serial.
    for (const rotorstore::RegisterEntry& each : read.entries)
        inspectedUpTo(FoldedSerial(each.rotor.serial), std::numeric_limits<long long>::max());

    for (const rotorstore::RegisterEntry& each : read.entries)
        if (each.rotor.retired)
            entries.push_back({{"kind", "retirement"}, {"serial", each.rotor.serial}, {"reason", each.rotor.retiredReason}});
    return entries;
}

// A log of a million runs is some 100 MB; a larger file named by mistake is not read whole.
constexpr std::size_t kLogMaxBytes = 512 * 1024 * 1024;

// Why an entry of the file cannot be read: one line, the column named.
struct EntryFault {
    std::string reason;
};

std::string Text(const EntryTexts& entry, std::string_view key)
{
    const auto found = entry.find(key);
    return found == entry.end() ? std::string() : std::string(basics::Trimmed(found->second, " \t"));
}

std::optional<double> Figure(const EntryTexts& entry, std::string_view key)
{
    const std::string text = Text(entry, key);
    const auto read = basics::ReadPlainDecimal(text);
    if (read)
        return *read;
    if (read.error() == basics::DecimalFault::Empty)
        return std::nullopt;
    throw EntryFault{"the " + std::string(key) + " " + basics::QuotedShort(text) + " is not a number written as " +
                     "12000 or 1.5"};
}

double Required(const EntryTexts& entry, std::string_view key)
{
    const std::optional<double> figure = Figure(entry, key);
    if (!figure)
        throw EntryFault{"the " + std::string(key) + " is not given"};
    return *figure;
}

std::optional<long long> WholeNumber(std::string_view key, std::string_view text)
{
    const auto read = basics::ReadPlainDecimal(text);
    if (!read && read.error() == basics::DecimalFault::Empty)
        return std::nullopt;
    if (!read || *read != std::floor(*read) || *read < 1 || *read > 1e15)
        throw EntryFault{"the " + std::string(key) + " must be a whole number above 0, not " + basics::QuotedShort(text)};
    return static_cast<long long>(*read);
}
std::optional<long long> WholeNumber(const EntryTexts& entry, std::string_view key)
{
    return WholeNumber(key, Text(entry, key));
}

std::optional<Date> Day(const EntryTexts& entry, std::string_view key)
{
    const std::string text = Text(entry, key);
    if (text.empty())
        return std::nullopt;
    if (const std::optional<Date> day = ParseDate(text))
        return day;
    throw EntryFault{"the " + std::string(key) + " " + basics::QuotedShort(text) +
                     " is not a day in ISO 8601, as 2026-03-01"};
}

// A time of the file, with its offset: a file moved between PCs says in which zone its times are,
// since a time read in another's zone would move a run by hours.
Instant Time(const EntryTexts& entry, std::string_view key)
{
    const std::string text = Text(entry, key);
    const std::optional<TypedTime> typed = ParseTime(text);
    if (text.empty())
        throw EntryFault{"the " + std::string(key) + " is not given"};
    if (!typed)
        throw EntryFault{"the " + std::string(key) + " " + basics::QuotedShort(text) +
                         " is not a time in ISO 8601, as 2026-03-01T14:30:00Z"};
    if (!typed->offset)
        throw EntryFault{"the " + std::string(key) + " " + basics::QuotedShort(text) +
                         " has no zone: give Z for UTC or an offset such as +01:00"};
    return InstantOf(*typed, std::chrono::seconds(0));
}

std::optional<std::string> Given(const EntryTexts& entry, std::string_view key)
{
    std::string text = Text(entry, key);
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

// The figures of a list written "500; 1000".
std::vector<std::string> Listed(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find(';', from), text.size());
        if (const std::string_view item = basics::Trimmed(std::string_view(text).substr(from, end - from), " \t");
            !item.empty())
            items.emplace_back(item);
        from = end + 1;
    }
    return items;
}

// One row of the file as the entry it records; the checks of what it says are the register's.
// `number` is the log's number the next run or correction must carry.
rotorstore::LogEntry EntryOf(const EntryTexts& entry, long long& number)
{
    const std::string kind = Text(entry, "kind");
    const auto numbered = [&]() {
        const std::optional<long long> id = WholeNumber(entry, "id");
        if (!id)
            throw EntryFault{"the " + kind + " has no number in the log (column id)"};
        if (*id != number)
            throw EntryFault{"the " + kind + " is numbered " + std::to_string(*id) + " where the log's next number is " +
                             std::to_string(number) + ": the file's runs and corrections are numbered 1, 2, ... in "
                             "its order"};
        return number++;
    };
    if (kind == "serial")
        return RegisteredRotor{Text(entry, "serial"), Text(entry, "rotor"), Day(entry, "made"), Day(entry, "bought"),
                               Given(entry, "name"), false, {}};
    if (kind == "rules") {
        rotorstore::RulesEntry rules{Text(entry, "rotor"), Text(entry, "serial"), {}};
        if (rules.model.empty() == rules.serial.empty())
            throw EntryFault{"rules are for a rotor model or for one serial: give one of them"};
        rules.rules.maxRuns = WholeNumber(entry, "max_runs");
        rules.rules.maxYears = Figure(entry, "max_years");
        rules.rules.inspectEveryRuns = WholeNumber(entry, "inspect_every_runs");
        rules.rules.inspectEveryYears = Figure(entry, "inspect_every_years");
        const std::vector<std::string> after = Listed(Text(entry, "derate_after"));
        const std::vector<std::string> speeds = Listed(Text(entry, "derated_speed"));
        if (after.size() != speeds.size())
            throw EntryFault{"give one derated_speed for each derate_after (" + std::to_string(after.size()) +
                             " runs, " + std::to_string(speeds.size()) + " speeds)"};
        for (std::size_t i = 0; i < after.size(); ++i)
            rules.rules.derating.push_back(
                {*WholeNumber("derate_after", after[i]), Required({{"derated_speed", speeds[i]}}, "derated_speed")});
        return rules;
    }
    if (kind == "run") {
        LoggedRun run;
        run.serial = Text(entry, "serial");
        run.at = Time(entry, "at");
        run.user = Text(entry, "user");
        run.rpm = Required(entry, "rpm");
        run.minutes = Required(entry, "minutes");
        run.density = Figure(entry, "density");
        run.temperature = Figure(entry, "temperature");
        run.note = Given(entry, "note");
        run.id = numbered();
        return run;
    }
    if (kind == "correction") {
        Correction correction;
        const std::optional<long long> runId = WholeNumber(entry, "run");
        if (!runId)
            throw EntryFault{"the correction names no run (column run)"};
        correction.runId = *runId;
        correction.at = Time(entry, "at");
        correction.user = Text(entry, "user");
        correction.reason = Text(entry, "reason");
        const std::string voids = Text(entry, "void");
        if (!voids.empty() && voids != "yes")
            throw EntryFault{"void is \"yes\" or empty, not " + basics::QuotedShort(voids)};
        correction.voids = voids == "yes";
        correction.rpm = Figure(entry, "rpm");
        correction.minutes = Figure(entry, "minutes");
        correction.id = numbered();
        return correction;
    }
    if (kind == "inspection") {
        const std::optional<Date> on = Day(entry, "date");
        if (!on)
            throw EntryFault{"the inspection has no date"};
        return rotorstore::InspectionEntry{Text(entry, "serial"),
                                           rotorstore::Inspection{*on, Text(entry, "user"), Given(entry, "note")}};
    }
    if (kind == "retirement")
        return rotorstore::RetirementEntry{Text(entry, "serial"), Text(entry, "reason")};
    throw EntryFault{"the kind " + basics::QuotedShort(kind) +
                     " is none of serial, rules, run, correction, inspection, retirement"};
}

} // namespace

void SetUpLogImport(CLI::App* sub, CommandSet& commands)
{
    auto path = std::make_shared<std::string>();
    sub->add_option("FILE", *path, "The CSV file of entries, as log export and the page write it")
        ->type_name("FILE")
        ->required();
    commands.add(sub, [path, &commands]() {
        const std::filesystem::path* file = commands.store().labFile();
        if (file == nullptr)
            throw Refused("log import writes into a lab's own store; " + commands.store().shown() +
                          " is the facility's store");
        auto read = basics::ReadRegularFile(*path, kLogMaxBytes);
        if (!read) {
            if (read.error().kind == basics::FileProblem::Kind::NotAFile)
                throw UsageError(Quoted(*path) + " is not a file");
            if (read.error().kind == basics::FileProblem::Kind::TooLarge)
                throw UsageError(Quoted(*path) + " is larger than " + std::to_string(kLogMaxBytes / 1024 / 1024) +
                                 " MB: not a log");
            throw UsageError("cannot read " + Quoted(*path) + ": " + std::strerror(read.error().error));
        }
        const auto rows = registeranswers::ReadLogCsv(read.value());
        if (!rows)
            throw UsageError(Quoted(*path) + " row " + std::to_string(rows.error().row) + ": " + rows.error().reason);
        std::vector<rotorstore::LogEntry> entries;
        long long number = 1;
        for (const registeranswers::LogCsvRow& row : *rows) {
            try {
                entries.push_back(EntryOf(row.entry, number));
            } catch (const EntryFault& fault) {
                throw Refused(Quoted(*path) + " row " + std::to_string(row.row) + ": " + fault.reason +
                              "; nothing was imported");
            }
        }
        auto imported = RotorRegister(*file).importLog(entries, commands.now());
        if (!imported) {
            const rotorstore::ImportRefusal& refusal = imported.error();
            rotorstore::Failure failure = refusal.failure;
            if (refusal.entry)
                failure.reason = Quoted(*path) + " row " + std::to_string((*rows)[*refusal.entry].row) + ": " +
                                 failure.reason + "; nothing was imported";
            else
                failure.reason += "; nothing was imported";
            throw RegisterError(failure);
        }
        return CommandOutput{"imported a log of " + std::to_string(entries.size()) +
                                 (entries.size() == 1 ? " entry" : " entries") + " from " + Quoted(*path) + "\n",
                             imported.value()};
    });
}

void SetUpLogExport(CLI::App* sub, CommandSet& commands)
{
    auto output = std::make_shared<std::string>();
    CLI::Option* to =
        sub->add_option("--output", *output, "The CSV file to write; default standard output")->type_name("FILE");
    commands.add(sub, [output, to, &commands]() {
        // The store the run names, known once the command line is parsed: a lab's file. The
        // facility's store is moved as a whole by store copy.
        const std::filesystem::path* file = commands.store().labFile();
        if (file == nullptr)
            throw Refused("log export writes the log of a lab's own store; " + commands.store().shown() +
                          " is the facility's store");
        const RotorRegister store(*file);
        const rotorstore::RegisterRead read = Done(store.list(commands.now()));
        const rotorstore::LogRead log = Done(store.runs());
        const std::vector<rotorstore::RecordedInspection> inspections = Done(store.inspections());
        const std::vector<EntryTexts> entries = EntriesOf(store, read, log, inspections);
        std::vector<std::string> notes;
        for (const rotorstore::LeftOutRow& row : read.leftOut)
            notes.push_back(row.reason);
        for (const rotorstore::LeftOutRow& row : log.leftOut)
            notes.push_back(row.reason);
        const std::string csv = registeranswers::LogCsv(entries);
        if (to->count() == 0)
            return CommandOutput{csv, notes};
        WriteWhole(*output, csv);
        return CommandOutput{"log of " + std::to_string(entries.size()) +
                                 (entries.size() == 1 ? " entry" : " entries") + " written to " + Quoted(*output) +
                                 "\n",
                             notes};
    });
}

} // namespace rotaglen::cli
