#pragma once

// The register of serials and their run log, in either kind of store, beside My rotors
// (MyRotorsStore.h): the lab's SQLite file (rotorstore/RotorRegister.h) or the facility's
// PostgreSQL database (pgstore/FacilityRegister.h), named as My rotors' store is named. Both check,
// refuse and answer alike; the command-line tool and the windows keep the register through this.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rotorstore/RotorRegister.h"

namespace rotaglen::storechoice {

class RegisterStore {
public:
    virtual ~RegisterStore() = default;

    // As RotorRegister's calls of the same names, on either kind.
    virtual rotorstore::Outcome<rotorlog::RegisteredRotor> add(const rotorlog::RegisteredRotor& rotor) = 0;
    virtual rotorstore::Status setModelRules(std::string_view model, const rotorlog::LifeRules& rules) = 0;
    virtual rotorstore::Status setSerialRules(std::string_view serial, const rotorlog::LifeRules& rules) = 0;
    virtual rotorstore::Outcome<std::optional<rotorlog::LifeRules>> modelRules(std::string_view model) const = 0;
    virtual rotorstore::Outcome<rotorstore::RegisterRead> list(rotorlog::Instant now) const = 0;
    virtual rotorstore::Outcome<rotorstore::RegisterEntry> show(std::string_view serial,
                                                               rotorlog::Instant now) const = 0;
    virtual rotorstore::Status retire(std::string_view serial, std::string_view reason) = 0;
    virtual rotorstore::Status inspected(std::string_view serial, const rotorstore::Inspection& inspection,
                                         rotorlog::Instant now) = 0;
    virtual rotorstore::Outcome<rotorlog::LoggedRun> log(const rotorlog::LoggedRun& run, rotorlog::Instant now) = 0;
    virtual rotorstore::Outcome<rotorlog::Correction> correct(const rotorlog::Correction& correction,
                                                              rotorlog::Instant now,
                                                              std::optional<std::string>* warning = nullptr) = 0;
    virtual rotorstore::Outcome<rotorstore::LogRead> runs(const rotorstore::LogQuery& query = {}) const = 0;
};

// The register of the store `named` names (NamesFacilityStore): a PostgreSQL URI the facility's, a
// path a lab's file, nothing at all the lab's file where the program keeps it.
std::unique_ptr<RegisterStore> OpenRegister(std::string_view named);

} // namespace rotaglen::storechoice
