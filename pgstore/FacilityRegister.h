#pragma once

// The register of serials, their life rules, inspections and run log kept in the facility store:
// the same calls, checks and answers as the lab's file (rotorstore/RotorRegister.h), shared by
// every lab PC. Every call connects, does its work in one transaction and disconnects.
//
// Logging a run: the serial's row is held (SELECT ... FOR UPDATE) before its runs are counted, and
// the count, the check against the limits in force and the insert are one transaction. A second PC
// logging on the same serial waits at the hold until the first commits, and then counts that run,
// so two PCs cannot together pass a limit. A row lock rather than SERIALIZABLE with retries: the
// wait is for one serial only (other serials go on), the answer is never a spurious failure that a
// front end must repeat, and psql's inserts meet the same hold (the log's trigger takes it).
//
// PostgreSQL holds each role to what it may do (RegisterSchema.h): a refusal by the server is said in
// one line naming the store and who may. Every row read is checked as the lab's are
// (rotorstore/RegisterRows.h), since a manager with psql can write any row.

#include <span>
#include <string>
#include <string_view>

#include "pgstore/Connection.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::pgstore {

class FacilityRegister {
public:
    // The store named by a PostgreSQL connection string (StoreAddress.h).
    explicit FacilityRegister(std::string conninfo);

    // The store as every message names it: its string without the password.
    std::string shown() const;

    // As RotorRegister's calls of the same names.
    Outcome<rotorlog::RegisteredRotor> add(const rotorlog::RegisteredRotor& rotor);
    Status setModelRules(std::string_view model, const rotorlog::LifeRules& rules);
    Status setSerialRules(std::string_view serial, const rotorlog::LifeRules& rules);
    Outcome<std::optional<rotorlog::LifeRules>> modelRules(std::string_view model) const;
    Outcome<rotorstore::RegisterRead> list(rotorlog::Instant now) const;
    Outcome<rotorstore::RegisterEntry> show(std::string_view serial, rotorlog::Instant now) const;
    Status retire(std::string_view serial, std::string_view reason);
    Status inspected(std::string_view serial, const rotorstore::Inspection& inspection, rotorlog::Instant now);
    Outcome<rotorlog::LoggedRun> log(const rotorlog::LoggedRun& run, rotorlog::Instant now);
    Outcome<rotorlog::Correction> correct(const rotorlog::Correction& correction, rotorlog::Instant now,
                                          std::optional<std::string>* warning = nullptr);
    Outcome<rotorstore::LogRead> runs(const rotorstore::LogQuery& query = {}) const;

    // The register of a lab's file, every row as RotorRegister::everyRow gives it, added to this
    // store's empty register in the caller's transaction (store copy's, with the rotors), under the
    // same ids, so that a run is named by the same number in either store. The rows are the lab's
    // history, checked by the program as it read them: the check that a new run is allowed now is
    // not made of them (the log's trigger is off until the copy is done), which only the role that
    // made the store may do. Refused, naming the store, when its register holds a row already.
    static Status AddRows(Connection& connection, std::span<const rotorstore::TableRows> tables);

private:
    // Kept only to connect again at each call, and handed to libpq alone.
    std::string conninfo_;
};

} // namespace rotaglen::pgstore
