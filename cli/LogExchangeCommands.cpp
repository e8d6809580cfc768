#include "cli/LogExchangeCommands.h"

#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <system_error>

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

} // namespace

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
