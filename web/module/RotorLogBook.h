#pragma once

// The page's rotor register and run log: the lab's entries as the browser keeps them, one list
// only ever added to (a rotor registered, rules set, a run, a correction, an inspection, a rotor
// retired), each a record of texts under the same names as the columns of its CSV file. The book
// reads the list in its order, checking each entry with the register's and the log's own checks;
// what it works out (a serial's status, whether a run may be logged) comes from rotorlog alone.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "planner/RotorSet.h"
#include "registeranswers/LogCsv.h"
#include "rotorlog/Register.h"
#include "rotorlog/RunLog.h"
#include "rotorlog/SerialStatus.h"

namespace rotaglen::web {

// An entry's texts by their names, as the log's CSV file holds them.
using registeranswers::EntryTexts;

// Every name an entry may hold, in the order of the CSV file's columns.
inline std::span<const std::string_view> EntryKeys() { return registeranswers::LogEntryKeys(); }

// Why an entry is refused, and the name of the text it is about ("" for the entry as a whole).
struct EntryRefusal {
    std::string key;
    std::string reason;
};

// The clock and time zone the page gives: the core never reads either.
struct PageClock {
    rotorlog::Instant now{};
    std::chrono::seconds offset{0}; // the reader's now, east of UTC
    // The reader's offset from each of these instants on, oldest first (summer time begins and
    // ends): a time of another season is read and shown at its own offset, not today's.
    std::vector<std::pair<rotorlog::Instant, std::chrono::seconds>> changes;

    // The reader's offset at an instant; today's before the first change given.
    std::chrono::seconds offsetAt(rotorlog::Instant at) const;
    // The instant of a time typed without an offset, in the reader's local time.
    rotorlog::Instant localInstant(const rotorlog::TypedTime& typed) const;
    // The day it is where the reader is.
    rotorlog::Date today() const { return rotorlog::DayOf(now + offsetAt(now)); }
};

class RotorLogBook {
public:
    // Nothing kept: the book the page starts from.
    void clear();

    // The entry checked against the book as it stands, and added to it when it may be kept; the
    // entry as it is kept (its texts trimmed, times in UTC, a run's number given) is returned.
    // `fresh` is an entry typed in now: a run is then held to the limits in force, its time and
    // user taken from the clock and the page where none is given, and the entry numbered. An entry
    // read back from the browser or a file was held to them when it was typed in: it is checked
    // as a record (its texts, its serial, its number), so that a rule set later never takes away
    // a run the log holds.
    std::variant<EntryTexts, EntryRefusal> add(const EntryTexts& entry, const planner::RotorSet& rotors,
                                               const PageClock& clock, bool fresh);

    // The serials in the order registered.
    const std::vector<rotorlog::RegisteredRotor>& rotors() const { return rotors_; }
    const rotorlog::RegisteredRotor* serial(std::string_view serial) const;

    // What a serial's status is worked out from, at `now`; nothing when its model is no longer a
    // rotor the page knows (one of My rotors removed since), which `why` then says.
    std::optional<rotorlog::StatusInputs> inputs(const rotorlog::RegisteredRotor& rotor, const planner::RotorSet& rotors,
                                                 rotorlog::Instant now, std::string* why = nullptr) const;

    // What a correction just added tells the lab where it gives its run a speed above the limit in
    // force for that run (rotorlog::MaxSpeedForRun): the run is kept as it happened, and said.
    std::optional<std::string> speedWarning(const rotorlog::Correction& correction, const planner::RotorSet& rotors,
                                            rotorlog::Instant now) const;

    // The runs of one serial (every serial's where empty), as their corrections leave them.
    std::vector<rotorlog::CorrectedRun> runs(std::string_view serial) const;
    const std::vector<rotorlog::Correction>& corrections() const { return corrections_; }
    // Every entry the book took, as it was kept, in its order: what the log's CSV file holds.
    const std::vector<EntryTexts>& entries() const { return entries_; }
    long long lastNumber() const { return lastNumber_; }

private:
    struct Inspection {
        std::string folded; // the serial's
        rotorlog::Date on{};
        long long afterNumber = 0; // the log's last number when it was recorded
    };
    struct RunPlace {
        std::size_t at = 0; // in runs_
        bool voided = false;
    };

    rotorlog::LogCounts counts(const std::string& folded) const;
    const rotorlog::LifeRules* modelRules(std::string_view model) const;

    std::variant<EntryTexts, EntryRefusal> addKind(const EntryTexts& entry, const planner::RotorSet& rotors,
                                                   const PageClock& clock, bool fresh);
    std::variant<EntryTexts, EntryRefusal> addSerial(const EntryTexts& entry, const planner::RotorSet& rotors,
                                                     const PageClock& clock, bool fresh);
    std::variant<EntryTexts, EntryRefusal> addRules(const EntryTexts& entry, const planner::RotorSet& rotors);
    std::variant<EntryTexts, EntryRefusal> addRun(const EntryTexts& entry, const planner::RotorSet& rotors,
                                                  const PageClock& clock, bool fresh);
    std::variant<EntryTexts, EntryRefusal> addCorrection(const EntryTexts& entry, const PageClock& clock, bool fresh);
    std::variant<EntryTexts, EntryRefusal> addInspection(const EntryTexts& entry, const PageClock& clock, bool fresh);
    std::variant<EntryTexts, EntryRefusal> addRetirement(const EntryTexts& entry);

    std::vector<rotorlog::RegisteredRotor> rotors_;
    std::map<std::string, std::size_t, std::less<>> byFolded_; // folded serial: place in rotors_
    std::map<std::string, rotorlog::LifeRules, std::less<>> modelRules_;  // by folded model name
    std::map<std::string, rotorlog::LifeRules, std::less<>> serialRules_; // by folded serial
    std::vector<rotorlog::LoggedRun> runs_;
    std::vector<std::string> runFolded_; // each run's serial, folded once as it is added
    std::vector<rotorlog::Correction> corrections_;
    std::map<long long, RunPlace> runAt_;
    std::map<long long, bool> numbers_; // every number the log has given: true for a run
    std::vector<Inspection> inspections_;
    std::vector<EntryTexts> entries_;
    long long lastNumber_ = 0;
};

} // namespace rotaglen::web
