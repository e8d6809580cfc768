#pragma once

// Where My rotors are kept, of either kind: the lab's own SQLite file (rotorstore/RotorStore.h), or
// the facility's PostgreSQL database shared by every lab PC (pgstore/FacilityRotors.h). Both check
// every rotor written and every row read alike and give the same answers; the command-line tool and
// the window keep rotors through this, and say which store they use where that matters.
//
// A store is named by one text: ROTAGLEN_STORE, or --store on the command line. A PostgreSQL
// connection URI (postgresql://..., postgres://...) names the facility's; anything else is the path
// of a SQLite file; nothing at all is the lab's file where the program keeps it
// (RotorStore::DefaultPath()).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pgstore/FacilityRotors.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/StoreOutcome.h"

namespace rotaglen::storechoice {

class RegisterStore;

using rotorstore::MyRotor;
using rotorstore::Outcome;
using rotorstore::Status;
using rotorstore::StoreRead;

enum class StoreKind {
    Lab,      // a SQLite file
    Facility, // a PostgreSQL database
};

// The variable that names the store when --store does not.
inline constexpr std::string_view kStoreVariable = "ROTAGLEN_STORE";

// What a window polls to notice that another program or PC changed the store: equal stamps, the
// same rotors, serials and runs. The SQLite file's stamp, or the facility's count of changes with
// its last log entry and inspection.
using StoreStamp = std::variant<rotorstore::ChangeStamp, pgstore::FacilityStamp>;

// Why the stamp's store cannot be read now, "" when it can.
std::string StampProblem(const StoreStamp& stamp);

class MyRotorsStore {
public:
    virtual ~MyRotorsStore() = default;

    virtual StoreKind kind() const = 0;
    // The lab's SQLite file, which also keeps the rotor register and the run log; none for the
    // facility's store.
    virtual const std::filesystem::path* labFile() const = 0;
    // The store as messages name it: the file's path, or the connection string without its password.
    virtual std::string shown() const = 0;
    // The register of serials and the run log kept in the same store, beside these rotors.
    virtual std::unique_ptr<RegisterStore> openRegister() const = 0;

    // As RotorStore's calls of the same names, on either kind.
    virtual Outcome<StoreRead> read() const = 0;
    Outcome<std::vector<MyRotor>> rotors() const;
    virtual Outcome<std::optional<MyRotor>> named(std::string_view name) const = 0;
    virtual Status readable() const = 0;
    virtual Status add(const MyRotor& rotor, MyRotor* kept = nullptr) = 0;
    virtual Status edit(std::string_view name, const std::function<void(MyRotor&)>& change,
                        MyRotor* kept = nullptr) = 0;
    Status edit(std::string_view name, const MyRotor& changed);
    virtual Status remove(std::string_view name, MyRotor* removed = nullptr) = 0;
    virtual Outcome<std::size_t> importCsv(std::string_view csvText) = 0;
    Outcome<std::string> exportCsv() const;
    virtual StoreStamp changeStamp() const = 0;

    // `rotors` added in one transaction, or none, into a store that holds no row yet (store copy);
    // refused, changing nothing, when it holds one.
    virtual Outcome<std::size_t> addAllToEmpty(const std::vector<MyRotor>& rotors) = 0;
};

// Whether `named` is a PostgreSQL connection URI, which names the facility's store.
bool NamesFacilityStore(std::string_view named);

// The store `named` names; an empty name is the lab's file where the program keeps it.
std::unique_ptr<MyRotorsStore> OpenStore(std::string_view named);
std::unique_ptr<MyRotorsStore> LabStore(std::filesystem::path file);

// The name the environment gives, where it gives one (ROTAGLEN_STORE set and not empty).
std::optional<std::string> StoreFromEnvironment();

// LoadPlannerRotors and LoadPlannerRotorsFor (RotorStore.h) over either kind of store.
rotorstore::PlannerRotors LoadPlannerRotors(const MyRotorsStore& store);
rotorstore::PlannerRotors LoadPlannerRotorsFor(const MyRotorsStore& store, std::string_view name);

} // namespace rotaglen::storechoice
