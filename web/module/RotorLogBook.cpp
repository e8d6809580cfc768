/*
 * Keeps a register of rotors and a log of their runs, corrections, inspections and retirements,
 * built up from entries of plain texts. An entry comes in through add, which sends it by its kind
 * to a helper that reads the texts, checks them, changes the book's tables and returns the entry
 * in the form to be kept. Entries read back take the same path with fresh false, and must come in
 * their kept order, since a run needs its serial registered and a correction needs its run. Status
 * inputs, speed warnings and run lists are then worked out from those tables, with serials matched
 * in folded form.
 */
#include "RotorLogBook.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <cmath>
#include <system_error>
#include <tuple>

#include "basics/CutShort.h"
#include "basics/PlainDecimal.h"

namespace rotaglen::web {

namespace {

using namespace rotorlog;
using Added = std::variant<EntryTexts, EntryRefusal>;

// A key the entry lacks reads the same as an empty box, so the readers below treat a missing text
// as one not given.
std::string Text(const EntryTexts& entry, std::string_view key)
{
    const auto found = entry.find(key);
    return found == entry.end() ? std::string() : found->second;
}

// Only spaces and tabs are cut, so a line break at either end stays. For "  ab " the first kept
// place is 2 and the last is 3, which gives the two characters "ab".
std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first character to keep. Past this test the search from the
    // end must find one too, so the length below cannot wrap.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The text a refusal of the core's is about, by the name the entry gives it.
std::string KeyOf(LogInput input, std::string_view kind)
{
    // The entry's names are not always the core's: a Model is kept under "rotor". None and Rules
    // belong to no single text and give an empty key.
    switch (input) {
    case LogInput::None:
    case LogInput::Rules:
        return "";
    case LogInput::Serial:
        return "serial";
    case LogInput::Model:
        return "rotor";
    case LogInput::Made:
        return "made";
    case LogInput::Bought:
        return "bought";
    case LogInput::Name:
        return "name";
    case LogInput::At:
        return kind == "inspection" ? "date" : "at";
    case LogInput::User:
        return "user";
    case LogInput::Rpm:
        return "rpm";
    case LogInput::Minutes:
        return "minutes";
    case LogInput::Density:
        return "density";
    case LogInput::Temperature:
        return "temperature";
    case LogInput::Note:
        return "note";
    case LogInput::Run:
        return "run";
    case LogInput::Reason:
        return "reason";
    }
    return "";
}

// Turns a refusal of the core's checks into one of the entry's, so that it names the text at fault
// while the reason passes through unchanged.
EntryRefusal Refusal(const LogRefusal& refusal, std::string_view kind)
{
    return {KeyOf(refusal.input, kind), refusal.reason};
}

// A figure as the book keeps it: the shortest digits that read back as the same number, without
// an exponent, so that an entry read again is the entry that was checked.
std::string Figure(double value)
{
    // Fixed notation writes out each zero: the largest double has 309 digits before the point and
    // the smallest needs 324 places after it. 400 characters hold either with its sign, and a
    // smaller buffer would turn such a figure into an empty text.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

// A figure typed in a box: nothing where the box is empty, else the number or why it is none.
std::optional<EntryRefusal> ReadFigure(const EntryTexts& entry, std::string_view key, std::string_view what,
                                       std::optional<double>& value)
{
    // Three outcomes share the return value: a refusal, or nothing with value set, or nothing with
    // value reset because the box is empty. A caller that needs the figure must therefore test
    // value as well. On a refusal value is left as it was.
    const std::string text = Text(entry, key);
    const auto read = basics::ReadPlainDecimal(text);
    if (read) {
        value = *read;
        return std::nullopt;
    }
    switch (read.error()) {
    case basics::DecimalFault::Empty:
        value.reset();
        return std::nullopt;
    // Separators get their own message because the writer can mend them: "12,000" is refused with
    // a hint, and is not guessed to be 12 or 12000.
    case basics::DecimalFault::Grouped:
        return EntryRefusal{std::string(key), std::string(what) + " " + basics::QuotedShort(text) +
                                                  " has a separator in its digits: write it without one, as 12000 or 1.5"};
    case basics::DecimalFault::NotANumber:
    case basics::DecimalFault::OutOfRange:
        break;
    }
    return EntryRefusal{std::string(key), std::string(what) + " " + basics::QuotedShort(text) + " is not a number"};
}

// A count of runs, or a run's number: a whole number above 0.
std::optional<EntryRefusal> ReadCount(const EntryTexts& entry, std::string_view key, std::string_view what,
                                      std::optional<long long>& value)
{
    // The count is read as a figure first, so the messages for separators and for texts that are
    // no number are those of ReadFigure.
    std::optional<double> figure;
    if (auto refusal = ReadFigure(entry, key, what, figure))
        return refusal;
    value.reset();
    if (!figure)
        return std::nullopt;
    // 2.5 differs from its floor and is refused, as are 0 and -3. The upper bound of 1e15 lies
    // below 2^53, so each whole number let through is held exactly by the double and fits the cast
    // to long long.
    if (*figure != std::floor(*figure) || *figure < 1 || *figure > 1e15)
        return EntryRefusal{std::string(key), std::string(what) + " must be a whole number above 0, not " +
                                                  basics::QuotedShort(Text(entry, key))};
    value = static_cast<long long>(*figure);
    return std::nullopt;
}

// The figures of a list typed as "500; 1000".
std::vector<std::string> Listed(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    // With "500; 1000", nine characters long, the first pass takes 0 to 3 and the second takes 4
    // to 9, where no further ";" is found and the size stands in for it. from then becomes 10 and
    // ends the loop.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find(';', from), text.size());
        // Empty items are dropped, so "500;;1000;" gives two figures and a trailing ";" does no
        // harm. addRules counts on no item being empty.
        if (std::string item = Trimmed(text.substr(from, end - from)); !item.empty())
            items.push_back(std::move(item));
        from = end + 1;
    }
    return items;
}

// An empty text is no refusal but leaves day unset, so a caller for which the day is required must
// test it, as addInspection does.
std::optional<EntryRefusal> ReadDay(const EntryTexts& entry, std::string_view key, std::string_view what,
                                    std::optional<Date>& day)
{
    const std::string text = Trimmed(Text(entry, key));
    day.reset();
    if (text.empty())
        return std::nullopt;
    day = ParseDate(text);
    if (!day)
        return EntryRefusal{std::string(key), std::string(what) + " " + basics::QuotedShort(text) +
                                                  " is not a day in ISO 8601: write it as 2026-03-01"};
    return std::nullopt;
}

// Leaves at unset for an empty text, as ReadDay does. The callers then decide whether the clock's
// time may stand in, which depends on whether the entry is fresh.
std::optional<EntryRefusal> ReadInstant(const EntryTexts& entry, std::string_view key, const PageClock& clock,
                                        std::optional<Instant>& at)
{
    const std::string text = Trimmed(Text(entry, key));
    at.reset();
    if (text.empty())
        return std::nullopt;
    const std::optional<TypedTime> typed = ParseTime(text);
    if (!typed)
        return EntryRefusal{std::string(key), "the time " + basics::QuotedShort(text) +
                                                  " is not a time in ISO 8601: write it as 2026-03-01T14:30, with Z "
                                                  "or +01:00 for UTC or another zone"};
    // A time typed with its own zone is already fixed, and the zero passed with it is only a
    // filler. A time without one is read as the reader's wall clock showed it, with the offset in
    // force on that day and not the one of now.
    at = typed->offset ? InstantOf(*typed, std::chrono::seconds(0)) : clock.localInstant(*typed);
    return std::nullopt;
}

// A text that may be kept in the log, or why not.
std::optional<EntryRefusal> ReadText(const EntryTexts& entry, std::string_view key, std::string_view what,
                                     std::size_t maxCharacters, std::string& text)
{
    // The text is checked before it is trimmed, so blanks at the ends count towards maxCharacters.
    // An empty text is left for the caller to refuse where one is required.
    text = Text(entry, key);
    if (auto refusal = TextRefusal(what, text, maxCharacters))
        return EntryRefusal{std::string(key), *refusal};
    text = Trimmed(text);
    return std::nullopt;
}

// The number an entry of the log carries: given by the book to a fresh entry, read back otherwise.
std::optional<EntryRefusal> ReadNumber(const EntryTexts& entry, bool fresh, long long next,
                                       const std::map<long long, bool>& taken, long long& number)
{
    // Any "id" in a fresh entry is ignored, so what is typed cannot choose a number. An entry read
    // back must bring its own, because corrections refer to runs by it.
    if (fresh) {
        number = next;
        return std::nullopt;
    }
    std::optional<long long> read;
    if (auto refusal = ReadCount(entry, "id", "the log's number for the entry", read))
        return refusal;
    if (!read)
        return EntryRefusal{"id", "the entry has no number in the log"};
    // Runs and corrections draw on one sequence, so a number used by either is taken for both.
    if (taken.contains(*read))
        return EntryRefusal{"id", "the log has an entry numbered " + std::to_string(*read) + " already"};
    number = *read;
    return std::nullopt;
}

// An absent figure is kept as an empty text, which ReadFigure turns back into an absent one, so it
// is never confused with 0.
std::string Optional(const std::optional<double>& value) { return value ? Figure(*value) : std::string(); }

} // namespace

// changes must be sorted by instant, as the search halves the list. The change before the first
// later one is in force, and one that falls exactly on at counts as made. Before the first change,
// or with none, the plain offset holds.
std::chrono::seconds PageClock::offsetAt(Instant at) const
{
    const auto after = std::upper_bound(changes.begin(), changes.end(), at,
                                        [](Instant t, const auto& change) { return t < change.first; });
    return after == changes.begin() ? offset : std::prev(after)->second;
}

Instant PageClock::localInstant(const TypedTime& typed) const
{
    // As the clock on the wall read then: the offset found from a first guess at the instant, and
    // checked once more from the instant it gives.
    const Instant guess = InstantOf(typed, std::chrono::seconds(0));
    // Take +10 h turning to +11 h at 16:00Z, and 00:30 typed for the following day. The guess,
    // 00:30Z, lies after the change and gives 13:30Z. That instant lies before the change, so the
    // second look uses +10 h and gives 14:30Z, which is right. One look alone would be an hour
    // out.
    const Instant first = InstantOf(typed, offsetAt(guess));
    return InstantOf(typed, offsetAt(first));
}

// Assigning a new book empties the tables together, so the numbers, places and folded serials
// cannot disagree. Pointers got earlier from serial or modelRules must not be used afterwards.
void RotorLogBook::clear() { *this = RotorLogBook(); }

// Gives null for a serial that is not registered. The pointer leads into rotors_, so use it at
// once and do not hold it while further serials are added.
const RegisteredRotor* RotorLogBook::serial(std::string_view serial) const
{
    const auto found = byFolded_.find(FoldedSerial(serial));
    return found == byFolded_.end() ? nullptr : &rotors_[found->second];
}

// Null means that the model has no rules, as addRules removes an empty set and does not store it.
const LifeRules* RotorLogBook::modelRules(std::string_view model) const
{
    const auto found = modelRules_.find(planner::RotorSet::FoldedName(model));
    return found == modelRules_.end() ? nullptr : &found->second;
}

LogCounts RotorLogBook::counts(const std::string& folded) const
{
    // The serial's runs and inspections in the log's order: an inspection comes after the runs
    // numbered up to the log's last number when it was recorded.
    std::vector<CountedEntry> entries;
    // The iterator is shared by the calls of the lambda below, so each inspection is passed once.
    // This needs inspections_ in rising afterNumber, which holds because they are appended with
    // lastNumber_, and that never falls.
    auto inspection = inspections_.begin();
    const auto inspectionsUpTo = [&](long long number) {
        for (; inspection != inspections_.end() && inspection->afterNumber < number; ++inspection)
            if (inspection->folded == folded)
                entries.push_back({CountedEntry::Kind::Inspection, inspection->on});
    };
    // The merge needs the runs in rising number. With runs 1 and 2, an inspection recorded after
    // 2, then run 3, the inspection is still held at 2, because 2 < 2 is false, and is put in just
    // before run 3.
    for (const auto& [number, place] : runAt_) {
        if (runFolded_[place.at] != folded)
            continue;
        inspectionsUpTo(number);
        // A voided run is passed on as its own kind and not left out, so CountsOf decides what it
        // counts for.
        entries.push_back({place.voided ? CountedEntry::Kind::VoidedRun : CountedEntry::Kind::Run, {}});
    }
    // Inspections recorded after the serial's last run have no later run to bring them in, so this
    // last call takes what remains.
    inspectionsUpTo(std::numeric_limits<long long>::max());
    return CountsOf(entries);
}

// Gathers what the core needs to judge a rotor, with the model looked up afresh each time, since
// the set of known rotors can change after a serial is registered. Nothing is returned when the
// model is gone or its name fits more than one; why may be null if the caller does not want the
// reason.
std::optional<StatusInputs> RotorLogBook::inputs(const RegisteredRotor& rotor, const planner::RotorSet& rotors,
                                                 Instant now, std::string* why) const
{
    const planner::RotorSet::Found model = rotors.find(rotor.model);
    if (model.rotor == nullptr || model.ambiguous) {
        if (why)
            *why = "its model " + basics::QuotedShort(rotor.model) +
                   " is no rotor the planner knows now: add it to My rotors again under that name";
        return std::nullopt;
    }
    StatusInputs in;
    in.rotor = rotor;
    in.modelMaxRpm = model.rotor->maxSpeedRpm;
    const std::string folded = FoldedSerial(rotor.serial);
    const auto own = serialRules_.find(folded);
    const LifeRules* forModel = modelRules(rotor.model);
    in.ownRules = own != serialRules_.end();
    // A serial's own rules replace its model's as a whole and are not mixed with them. If the
    // model retires after 500 runs and the serial has only a rule in years, the 500 does not apply
    // to that serial.
    in.rules = in.ownRules ? own->second : forModel ? *forModel : LifeRules{};
    in.counts = counts(folded);
    in.now = now;
    return in;
}

// Warns but does not refuse. There is no warning when the correction gives no speed, its run is
// unknown or the rotor's model cannot be found, as there is then no limit to compare with.
std::optional<std::string> RotorLogBook::speedWarning(const Correction& correction, const planner::RotorSet& rotors,
                                                     Instant now) const
{
    const auto place = runAt_.find(correction.runId);
    if (!correction.rpm || place == runAt_.end())
        return std::nullopt;
    const std::string& folded = runFolded_[place->second.at];
    // The run's number among its serial's runs, from 1, voided ones counted, as the log numbers them.
    long long runNumber = 0;
    // The limit is the one for this run's turn, not for the rotor's next run. If the folded
    // serials begin A, B, A and the run is at place 2, it is A's second run, and later runs do not
    // count.
    for (std::size_t at = 0; at <= place->second.at; ++at)
        runNumber += runFolded_[at] == folded ? 1 : 0;
    const RegisteredRotor* rotor = serial(runs_[place->second.at].serial);
    const std::optional<StatusInputs> in = rotor ? inputs(*rotor, rotors, now) : std::nullopt;
    if (!in)
        return std::nullopt;
    const double limit = MaxSpeedForRun(in->modelMaxRpm, in->rules, runNumber);
    // A speed equal to the limit gives no warning.
    if (!(*correction.rpm > limit))
        return std::nullopt;
    return AboveLimitWarning(correction.runId, rotor->serial, *correction.rpm, limit);
}

// An empty serial asks for the runs of the whole log. For one serial only the runs are narrowed:
// Corrected still gets the full list of corrections, including those for runs it is not given.
std::vector<CorrectedRun> RotorLogBook::runs(std::string_view serial) const
{
    if (serial.empty())
        return Corrected(runs_, corrections_);
    const std::string folded = FoldedSerial(serial);
    std::vector<LoggedRun> chosen;
    for (std::size_t at = 0; at < runs_.size(); ++at)
        if (runFolded_[at] == folded)
            chosen.push_back(runs_[at]);
    return Corrected(chosen, corrections_);
}

// The entry kept is the one the helper returns and not the one typed, so it carries the number,
// the time filled in and the register's spelling of the serial. A refused entry is not kept.
Added RotorLogBook::add(const EntryTexts& entry, const planner::RotorSet& rotors, const PageClock& clock, bool fresh)
{
    Added added = addKind(entry, rotors, clock, fresh);
    if (const auto* kept = std::get_if<EntryTexts>(&added))
        entries_.push_back(*kept);
    return added;
}

// Each helper makes its checks before it changes a table, so a refusal leaves the book as it was.
// Keep to that order when adding a check or a kind.
Added RotorLogBook::addKind(const EntryTexts& entry, const planner::RotorSet& rotors, const PageClock& clock,
                            bool fresh)
{
    const std::string kind = Text(entry, "kind");
    if (kind == "serial")
        return addSerial(entry, rotors, clock, fresh);
    if (kind == "rules")
        return addRules(entry, rotors);
    if (kind == "run")
        return addRun(entry, rotors, clock, fresh);
    if (kind == "correction")
        return addCorrection(entry, clock, fresh);
    if (kind == "inspection")
        return addInspection(entry, clock, fresh);
    if (kind == "retirement")
        return addRetirement(entry);
    return EntryRefusal{"kind", "an entry of the log is a serial, rules, run, correction, inspection or retirement, not " +
                                    basics::QuotedShort(kind)};
}

Added RotorLogBook::addSerial(const EntryTexts& entry, const planner::RotorSet& rotors, const PageClock& clock,
                              bool fresh)
{
    RegisteredRotor rotor;
    rotor.serial = Text(entry, "serial");
    const std::string model = Trimmed(Text(entry, "rotor"));
    if (model.empty())
        return EntryRefusal{"rotor", "give the rotor model it is a serial of: a catalogue rotor or one of My rotors"};
    const planner::RotorSet::Found found = rotors.find(model);
    if (found.rotor == nullptr || found.ambiguous)
        return EntryRefusal{"rotor", planner::RotorSet::NotFoundReason(found, basics::QuotedShort(model))};
    // The set's own spelling of the name is kept in place of the typed one, so later look-ups
    // start from the same text.
    rotor.model = found.rotor->name;
    if (auto refusal = ReadDay(entry, "made", "the day made", rotor.made))
        return *refusal;
    if (auto refusal = ReadDay(entry, "bought", "the day bought", rotor.bought))
        return *refusal;
    // A day to come is a typing slip: its life would be counted from a day it has not seen.
    for (const auto& [day, key, what] : {std::tuple{rotor.made, "made", "the day made"}, std::tuple{rotor.bought, "bought", "the day bought"}})
        if (fresh && day && *day > clock.today())
            return EntryRefusal{key, std::string(what) + " " + DateText(*day) + " is a day to come (today is " +
                                         DateText(clock.today()) + ")"};
    if (const std::string name = Text(entry, "name"); !name.empty())
        rotor.name = name;
    // rotor is moved from here, so the code below works from checked, which holds what passed the
    // core's check.
    Checked<RegisteredRotor> checked = CheckRegisteredRotor(std::move(rotor));
    if (!checked)
        return Refusal(checked.error(), "serial");
    const std::string folded = FoldedSerial(checked->serial);
    if (byFolded_.contains(folded))
        return EntryRefusal{"serial", "serial " + basics::QuotedShort(checked->serial) +
                                          " is registered already: a serial is one rotor's"};
    // The index is the size before the append, which is the place the rotor is about to take.
    // Swapping these two lines would make each look-up point one too far.
    byFolded_.emplace(folded, rotors_.size());
    rotors_.push_back(*checked);
    const RegisteredRotor& kept = rotors_.back();
    return EntryTexts{{"kind", "serial"},
                      {"serial", kept.serial},
                      {"rotor", kept.model},
                      {"made", kept.made ? DateText(*kept.made) : ""},
                      {"bought", kept.bought ? DateText(*kept.bought) : ""},
                      {"name", kept.name.value_or("")}};
}

Added RotorLogBook::addRules(const EntryTexts& entry, const planner::RotorSet& rotors)
{
    const std::string serialText = Trimmed(Text(entry, "serial"));
    const std::string model = Trimmed(Text(entry, "rotor"));
    if (!serialText.empty() && !model.empty())
        return EntryRefusal{"serial", "rules are for a rotor model or for one serial: give one of them, not both"};
    if (serialText.empty() && model.empty())
        return EntryRefusal{"rotor", "give the rotor model the rules are for, or one serial"};
    const RegisteredRotor* registered = nullptr;
    if (!serialText.empty()) {
        registered = serial(serialText);
        if (!registered)
            return EntryRefusal{"serial", "there is no serial " + basics::QuotedShort(serialText) + " in the register"};
    }
    // Rules for a serial are checked against its registered model, because the model's top speed
    // is needed below in both cases. That is also why a refusal names "serial" or "rotor",
    // whichever was filled in.
    const planner::RotorSet::Found found = rotors.find(registered ? registered->model : model);
    if (found.rotor == nullptr || found.ambiguous)
        return EntryRefusal{registered ? "serial" : "rotor",
                            planner::RotorSet::NotFoundReason(found, basics::QuotedShort(registered ? registered->model
                                                                                                    : model))};

    LifeRules rules;
    if (auto refusal = ReadCount(entry, "max_runs", "retire after (runs)", rules.maxRuns))
        return *refusal;
    if (auto refusal = ReadFigure(entry, "max_years", "retire after (years)", rules.maxYears))
        return *refusal;
    if (auto refusal = ReadCount(entry, "inspect_every_runs", "inspect every (runs)", rules.inspectEveryRuns))
        return *refusal;
    if (auto refusal = ReadFigure(entry, "inspect_every_years", "inspect every (years)", rules.inspectEveryYears))
        return *refusal;
    const std::vector<std::string> after = Listed(Text(entry, "derate_after"));
    const std::vector<std::string> speeds = Listed(Text(entry, "derated_speed"));
    // The two lists pair up by place: "500; 1000" with "20000; 15000" means 20000 rpm after 500
    // runs and 15000 rpm after 1000. With unequal lengths the pairing would be a guess, so they
    // are refused.
    if (after.size() != speeds.size())
        return EntryRefusal{"derated_speed", "give one lower speed for each number of runs it comes after (" +
                                                 std::to_string(after.size()) + " runs, " +
                                                 std::to_string(speeds.size()) + " speeds)"};
    for (std::size_t i = 0; i < after.size(); ++i) {
        std::optional<long long> runs;
        std::optional<double> rpm;
        if (auto refusal = ReadCount({{"derate_after", after[i]}}, "derate_after", "lower speed after (runs)", runs))
            return *refusal;
        if (auto refusal = ReadFigure({{"derated_speed", speeds[i]}}, "derated_speed", "the lower speed (rpm)", rpm))
            return *refusal;
        // Both optionals are read without a test here, which relies on Listed giving no empty
        // items: an empty text would pass the two readers without a refusal and leave them unset.
        rules.derating.push_back(DerateStep{*runs, *rpm});
    }
    Checked<LifeRules> checked = CheckLifeRules(std::move(rules), found.rotor->maxSpeedRpm);
    // The key is empty because a fault may lie between several rules and so belong to no single
    // box.
    if (!checked)
        return EntryRefusal{"", checked.error().reason};

    EntryTexts kept{{"kind", "rules"}, {"serial", registered ? registered->serial : ""},
                    {"rotor", registered ? "" : found.rotor->name}};
    const auto count = [](const std::optional<long long>& n) { return n ? std::to_string(*n) : std::string(); };
    kept["max_runs"] = count(checked->maxRuns);
    kept["max_years"] = Optional(checked->maxYears);
    kept["inspect_every_runs"] = count(checked->inspectEveryRuns);
    kept["inspect_every_years"] = Optional(checked->inspectEveryYears);
    for (const DerateStep& step : checked->derating) {
        // The steps are joined with "; ", the form Listed takes apart again. With no steps neither
        // key is written, and a missing key reads back as an empty list.
        kept["derate_after"] += (kept["derate_after"].empty() ? "" : "; ") + std::to_string(step.afterRuns);
        kept["derated_speed"] += (kept["derated_speed"].empty() ? "" : "; ") + Figure(step.maxRpm);
    }
    auto& table = registered ? serialRules_ : modelRules_;
    const std::string key = registered ? FoldedSerial(registered->serial) : planner::RotorSet::FoldedName(found.rotor->name);
    // No rule given is no rule: a serial follows its model's rules again, a model has none.
    if (checked->empty())
        table.erase(key);
    else
        table.insert_or_assign(key, *checked);
    return kept;
}

Added RotorLogBook::addRun(const EntryTexts& entry, const planner::RotorSet& rotors, const PageClock& clock, bool fresh)
{
    LoggedRun run;
    const RegisteredRotor* rotor = serial(Trimmed(Text(entry, "serial")));
    if (!rotor)
        return EntryRefusal{"serial", Trimmed(Text(entry, "serial")).empty()
                                          ? "give the serial of the rotor it ran in"
                                          : "there is no serial " + basics::QuotedShort(Text(entry, "serial")) +
                                                " in the register: register the rotor first"};
    // The register's spelling is used, so runs typed with different spellings of one serial are
    // logged alike.
    run.serial = rotor->serial;
    std::optional<Instant> at;
    if (auto refusal = ReadInstant(entry, "at", clock, at))
        return *refusal;
    // Only a fresh run may go without a time and take the clock's. For a run read back, the clock
    // would give it a new time at each reading, so it is refused.
    if (!at && !fresh)
        return EntryRefusal{"at", "the run has no time"};
    run.at = at.value_or(clock.now);
    std::optional<double> rpm, minutes;
    if (auto refusal = ReadFigure(entry, "rpm", "the speed", rpm))
        return *refusal;
    if (auto refusal = ReadFigure(entry, "minutes", "the time at speed", minutes))
        return *refusal;
    // An empty speed or time goes to CheckRun as 0, so whether that will do is settled there and
    // not here.
    run.rpm = rpm.value_or(0);
    run.minutes = minutes.value_or(0);
    if (auto refusal = ReadFigure(entry, "density", "the density", run.density))
        return *refusal;
    if (auto refusal = ReadFigure(entry, "temperature", "the temperature", run.temperature))
        return *refusal;
    run.user = Text(entry, "user");
    if (const std::string note = Text(entry, "note"); !note.empty())
        run.note = note;
    Checked<LoggedRun> checked = CheckRun(std::move(run));
    if (!checked)
        return Refusal(checked.error(), "run");
    // Only a fresh run is held against the rotor's present state. A run already in the log has
    // happened, and must still be readable after the rules were tightened, the rotor retired or
    // its model removed.
    if (fresh) {
        std::string why;
        const std::optional<StatusInputs> before = inputs(*rotor, rotors, clock.now, &why);
        if (!before)
            return EntryRefusal{"serial", "serial " + basics::QuotedShort(rotor->serial) + ": " + why};
        if (auto refusal = RunRefusal(*before, NewRun{checked->at, checked->rpm, checked->minutes}))
            return Refusal(*refusal, "run");
    }
    LoggedRun numbered = *checked;
    // This stays the last check, so a refused run uses up no number.
    if (auto refusal = ReadNumber(entry, fresh, lastNumber_ + 1, numbers_, numbered.id))
        return *refusal;
    // The value tells the two kinds of numbered entry apart: true for a run, false for a
    // correction. addCorrection reads it to say what a number belongs to.
    numbers_.emplace(numbered.id, true);
    // Numbers read back may have gaps or come out of order, so the highest is kept. After 4, 9 and
    // 7 the next fresh entry gets 10.
    lastNumber_ = std::max(lastNumber_, numbered.id);
    // The place is taken before the run is appended. runFolded_ and runs_ must grow together,
    // because one index serves both.
    runAt_.emplace(numbered.id, RunPlace{runs_.size(), false});
    runFolded_.push_back(FoldedSerial(numbered.serial));
    runs_.push_back(std::move(numbered));
    const LoggedRun& kept = runs_.back();
    // The time is written at offset 0, so what is kept does not depend on the reader's zone.
    return EntryTexts{{"kind", "run"},
                      {"id", std::to_string(kept.id)},
                      {"serial", kept.serial},
                      {"at", TimeText(kept.at, std::chrono::seconds(0))},
                      {"user", kept.user},
                      {"rpm", Figure(kept.rpm)},
                      {"minutes", Figure(kept.minutes)},
                      {"density", Optional(kept.density)},
                      {"temperature", Optional(kept.temperature)},
                      {"note", kept.note.value_or("")}};
}

Added RotorLogBook::addCorrection(const EntryTexts& entry, const PageClock& clock, bool fresh)
{
    Correction correction;
    std::optional<long long> runId;
    if (auto refusal = ReadCount(entry, "run", "the run's number", runId))
        return *refusal;
    if (!runId)
        return EntryRefusal{"run", "give the number of the run to correct, as the log lists it"};
    correction.runId = *runId;
    const auto number = numbers_.find(*runId);
    const auto place = runAt_.find(*runId);
    // Three cases are told apart for the refusal: a number not in the log, one that is a run's and
    // one that is itself a correction's.
    const std::optional<EntryKind> found =
        number == numbers_.end() ? std::nullopt
                                 : std::optional<EntryKind>(number->second ? EntryKind::Run : EntryKind::Correction);
    if (auto refusal = CorrectionRefusal(*runId, found, place != runAt_.end() && place->second.voided))
        return Refusal(*refusal, "correction");
    std::optional<Instant> at;
    if (auto refusal = ReadInstant(entry, "at", clock, at))
        return *refusal;
    if (!at && !fresh)
        return EntryRefusal{"at", "the correction has no time"};
    correction.at = at.value_or(clock.now);
    correction.user = Text(entry, "user");
    correction.reason = Text(entry, "reason");
    const std::string voids = Trimmed(Text(entry, "void"));
    // Only "yes" voids a run. Another word is refused and not taken as no, since a run meant to be
    // voided would otherwise go on counting.
    if (voids != "" && voids != "yes")
        return EntryRefusal{"void", "void is \"yes\" or empty, not " + basics::QuotedShort(voids)};
    correction.voids = voids == "yes";
    if (auto refusal = ReadFigure(entry, "rpm", "the speed", correction.rpm))
        return *refusal;
    if (auto refusal = ReadFigure(entry, "minutes", "the time at speed", correction.minutes))
        return *refusal;
    Checked<Correction> checked = CheckCorrection(std::move(correction));
    if (!checked)
        return Refusal(checked.error(), "correction");
    Correction numbered = *checked;
    if (auto refusal = ReadNumber(entry, fresh, lastNumber_ + 1, numbers_, numbered.id))
        return *refusal;
    numbers_.emplace(numbered.id, false);
    lastNumber_ = std::max(lastNumber_, numbered.id);
    // Relies on CorrectionRefusal having turned away a number that is no run's, as place would
    // then point at nothing. The run itself stays in runs_; the mark only changes how counts
    // reports it.
    if (numbered.voids)
        place->second.voided = true;
    corrections_.push_back(std::move(numbered));
    const Correction& kept = corrections_.back();
    return EntryTexts{{"kind", "correction"},
                      {"id", std::to_string(kept.id)},
                      {"run", std::to_string(kept.runId)},
                      {"at", TimeText(kept.at, std::chrono::seconds(0))},
                      {"user", kept.user},
                      {"reason", kept.reason},
                      {"void", kept.voids ? "yes" : ""},
                      {"rpm", kept.rpm ? Figure(*kept.rpm) : ""},
                      {"minutes", Optional(kept.minutes)}};
}

Added RotorLogBook::addInspection(const EntryTexts& entry, const PageClock& clock, bool fresh)
{
    const RegisteredRotor* rotor = serial(Trimmed(Text(entry, "serial")));
    if (!rotor)
        return EntryRefusal{"serial", "there is no serial " + basics::QuotedShort(Text(entry, "serial")) +
                                          " in the register"};
    std::optional<Date> on;
    if (auto refusal = ReadDay(entry, "date", "the day inspected", on))
        return *refusal;
    if (!on)
        return EntryRefusal{"date", "give the day it was inspected"};
    // The day is compared with the reader's today, and only for a fresh entry, as in addSerial.
    // The next test, against the rotor's start, holds for entries read back too.
    if (fresh && *on > clock.today())
        return EntryRefusal{"date", "the inspection's day, " + DateText(*on) + ", is in the future"};
    if (*on < StartDate(*rotor))
        return EntryRefusal{"date", "the inspection's day, " + DateText(*on) + ", is before the rotor was " +
                                        std::string(StartWord(*rotor)) + " (" + DateText(StartDate(*rotor)) + ")"};
    const std::string folded = FoldedSerial(rotor->serial);
    // A second inspection on the same day is allowed, as only an earlier day is refused. Other
    // serials' inspections do not matter here.
    for (const Inspection& earlier : inspections_)
        if (earlier.folded == folded && *on < earlier.on)
            return EntryRefusal{"date", "serial " + basics::QuotedShort(rotor->serial) + " was inspected on " +
                                            DateText(earlier.on) + ", after " + DateText(*on) +
                                            ": inspections are recorded in the order they were made"};
    std::string user, note;
    if (auto refusal = ReadText(entry, "user", "the user", kMaxShortText, user))
        return *refusal;
    if (user.empty())
        return EntryRefusal{"user", "give who inspected it"};
    if (auto refusal = ReadText(entry, "note", "the note", kMaxLongText, note))
        return *refusal;
    // An inspection has no number of its own. It notes the last one given, which places it among
    // the runs for counts. The kept texts do not carry that number, so on reading back it comes
    // from the entry's position in the log.
    inspections_.push_back(Inspection{folded, *on, lastNumber_});
    return EntryTexts{{"kind", "inspection"}, {"serial", rotor->serial}, {"date", DateText(*on)},
                      {"user", user},         {"note", note}};
}

Added RotorLogBook::addRetirement(const EntryTexts& entry)
{
    const auto found = byFolded_.find(FoldedSerial(Trimmed(Text(entry, "serial"))));
    if (found == byFolded_.end())
        return EntryRefusal{"serial", "there is no serial " + basics::QuotedShort(Text(entry, "serial")) +
                                          " in the register"};
    RegisteredRotor& rotor = rotors_[found->second];
    // Retiring is final: no kind of entry undoes it, and a second one is refused so that the first
    // reason stands.
    if (rotor.retired)
        return EntryRefusal{"serial", "serial " + basics::QuotedShort(rotor.serial) + " was retired already (" +
                                          rotor.retiredReason + ")"};
    std::string reason;
    if (auto refusal = ReadText(entry, "reason", "the reason", kMaxLongText, reason))
        return *refusal;
    if (reason.empty())
        return EntryRefusal{"reason", "give the reason it is retired, for the rotor's log"};
    // The mark is set on the registered rotor itself, so inputs hands it on with the rotor from
    // then on.
    rotor.retired = true;
    rotor.retiredReason = reason;
    return EntryTexts{{"kind", "retirement"}, {"serial", rotor.serial}, {"reason", reason}};
}

} // namespace rotaglen::web
