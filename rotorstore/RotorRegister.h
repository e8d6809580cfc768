#pragma once

// The lab's register of real rotors by serial number, their life rules, inspections and run log,
// kept in the same file as My rotors (RotorStore.h) with the same guarantees: every call opens the
// file, does its work in one transaction and closes it; a write is all or nothing; the file is data,
// never code (triggers and views off, defensive mode, the schema checked exactly); every row read
// is checked as an entry typed in is, and one that fails is left out and named.
//
// Runs and corrections are only added: nothing in this program updates or deletes one. A run is
// checked against the limits in force (rotorlog::RunRefusal) and inserted in one write transaction
// begun IMMEDIATE, so two programs logging the last run a rule allows cannot both log it: one
// waits for the other's commit and then counts that run. A serial's counts are read from indexes
// (its largest run number, its few voids), so logging a run and a status cost the same in a log
// of a million runs as in an empty one.
//
// The caller gives the time now, in UTC; the store never reads the clock, so that a front end's
// tests can fix it. Models are found among the catalogue's rotors and My rotors by name, as the
// planner finds them; a model that is neither is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "planner/Rotor.h"
#include "rotorlog/Register.h"
#include "rotorlog/RunLog.h"
#include "rotorlog/SerialStatus.h"
#include "rotorstore/RegisterRows.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::rotorstore {

// One serial as the register holds it, with what its status is worked out from.
struct RegisterEntry {
    rotorlog::RegisteredRotor rotor;
    planner::Rotor model;              // the catalogue's rotor or the lab's, as the planner has it
    rotorlog::LifeRules rules;         // the rules in force: its own, else its model's, else none
    bool ownRules = false;
    rotorlog::LogCounts counts;
    rotorlog::SerialStatus status;     // rotorlog::StatusOf at the `now` the call was given
};

struct RegisterRead {
    std::vector<RegisterEntry> entries; // in the order they were registered
    std::vector<LeftOutRow> leftOut;    // serial rows that fail the checks, or whose model is gone
};

struct Inspection {
    rotorlog::Date on{};
    std::string user;
    std::optional<std::string> note;
};

// An inspection as the register keeps it: of which serial, and after how many of its runs (voided
// ones counted) it was recorded.
struct RecordedInspection {
    std::string serial;
    long long afterRun = 0;
    Inspection inspection;
};

// What the log holds over a span: the runs in the order logged, each with its corrections, and the
// rows left out.
struct LogRead {
    std::vector<rotorlog::LoggedRun> runs;
    std::vector<rotorlog::Correction> corrections;
    std::vector<LeftOutRow> leftOut;
};

// Every row of one of the register's tables (RegisterTables()), by id, for a copy into another
// store: the id first, then the table's columns, each value in its exact text (a count in digits, a
// figure in the shortest text that reads back as the same number), or nothing for NULL.
struct TableRows {
    const RegisterTable* table = nullptr;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

struct LogQuery {
    std::optional<std::string> serial;  // one serial's runs, found as serials are compared
    std::optional<rotorlog::Instant> since, until; // runs at or after, and before, these
};

// The entries of a whole log moved from another register (the page's, another lab PC's), each as
// it was typed in there, in the order made.
struct RulesEntry {
    std::string model;  // the rules of every serial of a model, or
    std::string serial; // of one serial: one of the two is given
    rotorlog::LifeRules rules;
};
struct InspectionEntry {
    std::string serial;
    Inspection inspection;
};
struct RetirementEntry {
    std::string serial;
    std::string reason;
};
using LogEntry = std::variant<rotorlog::RegisteredRotor, RulesEntry, rotorlog::LoggedRun, rotorlog::Correction,
                              InspectionEntry, RetirementEntry>;

// Why a whole log was not taken: the entry refused (its place in the entries given), or nothing
// when the store itself was (it holds a register or a log already).
struct ImportRefusal {
    std::optional<std::size_t> entry;
    Failure failure;
};

// The planner's rotor for one serial, as every front end plans a run on it: its model named
// "<model> serial <serial>", with the maximum speed in force for it (the model's, or the derated
// step's) and at most the RCF that speed gives at R max; refused (Problem::Refused) naming the rule
// or the reason when the serial is retired, since no run may be planned on it.
Outcome<planner::Rotor> SerialRotor(const RegisterEntry& entry);

class RotorRegister {
public:
    explicit RotorRegister(std::filesystem::path file = RotorStore::DefaultPath());
    const std::filesystem::path& path() const { return file_; }

    // Checked (rotorlog::CheckRegisteredRotor) and refused when the serial folds to one registered
    // (rotorlog::FoldedSerial) or the model is no rotor the planner knows; the model is kept under
    // the name the planner gives it. Gives the rotor as kept.
    Outcome<rotorlog::RegisteredRotor> add(const rotorlog::RegisteredRotor& rotor);

    // The rules for every serial of `model`, or for one serial alone, replaced by `rules` whole (no
    // rule given is no rule). Checked against the model's maximum speed (rotorlog::CheckLifeRules).
    // Empty rules remove the serial's own, so that it follows its model's again.
    Status setModelRules(std::string_view model, const rotorlog::LifeRules& rules);
    Status setSerialRules(std::string_view serial, const rotorlog::LifeRules& rules);
    // The rules set for a model, when any are.
    Outcome<std::optional<rotorlog::LifeRules>> modelRules(std::string_view model) const;
    // Every model's rules, by the model's name as the planner has it, in the order first set; the
    // rules of a model the planner no longer knows (one of My rotors removed) are left out.
    Outcome<std::vector<std::pair<std::string, rotorlog::LifeRules>>> everyModelsRules() const;

    // Every serial with its status at `now`.
    Outcome<RegisterRead> list(rotorlog::Instant now) const;
    // One serial, found as serials are compared; refused (Problem::NoSuchSerial) when none is.
    Outcome<RegisterEntry> show(std::string_view serial, rotorlog::Instant now) const;

    // Taken out of service by people, with their reason; no run is logged on it afterwards.
    Status retire(std::string_view serial, std::string_view reason);
    // An inspection recorded on `inspection.on`: the inspection rules count from it. Refused on a
    // day in the future at `now`, before the rotor was made (or bought), or before the last one.
    Status inspected(std::string_view serial, const Inspection& inspection, rotorlog::Instant now);

    // The run checked (rotorlog::CheckRun, then rotorlog::RunRefusal against the limits in force)
    // and added in one write transaction, or refused with nothing written. Gives the run as kept,
    // with its number in the log.
    Outcome<rotorlog::LoggedRun> log(const rotorlog::LoggedRun& run, rotorlog::Instant now);
    // The correction checked and added, naming a run of the log (rotorlog::CorrectionRefusal).
    // A speed is taken as the run's real one even above the limit then in force (the log says what
    // happened); `warning`, where given, then gets one line for the user saying so.
    Outcome<rotorlog::Correction> correct(const rotorlog::Correction& correction, rotorlog::Instant now,
                                          std::optional<std::string>* warning = nullptr);
    Outcome<LogRead> runs(const LogQuery& query = {}) const;
    // Every inspection of every serial, in the order recorded: what a whole log exported holds.
    Outcome<std::vector<RecordedInspection>> inspections() const;

    // A whole log into a register that holds nothing yet (no serial, rule, inspection or log
    // entry; refused otherwise), in one write transaction: every entry checked in its order as the
    // call that adds it one at a time checks it, against what the entries before it made (a run
    // against the limits in force at its own time), and nothing written when one is refused.
    // Runs and corrections keep the numbers and times given, which must be 1, 2, ... in order;
    // an inspection or a run at a time after `now` is refused. Gives, one line each, what the lab
    // is told of a correction that gave a run a speed above the limit in force for it.
    basics::Result<std::vector<std::string>, ImportRefusal> importLog(std::span<const LogEntry> entries,
                                                                      rotorlog::Instant now);

    // Every row of every register table, in one read: the register as it is kept, for store copy,
    // which first holds every row to the checks of list() and runs(). Empty tables where the file has
    // no register yet.
    Outcome<std::vector<TableRows>> everyRow() const;

private:
    std::filesystem::path file_;
};

} // namespace rotaglen::rotorstore
