#pragma once

// What `rotaglen-cli store` does with a store of either kind: make one, say what one holds, bring
// one up to this program's format, and copy a lab's rotors into another store, all or nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rotorlog/LogDates.h"
#include "rotorstore/StoreOutcome.h"
#include "storechoice/MyRotorsStore.h"

namespace rotaglen::storechoice {

// What `store check` says of a store.
struct StoreSummary {
    StoreKind kind = StoreKind::Lab;
    std::string shown;
    bool exists = true; // false: no SQLite file yet, a store of no rotors
    int format = 0;     // 0 where there is none yet
    int programFormat = 0;
    bool schemaIsOurs = true;
    std::string schemaProblem; // what is not the program's, where schemaIsOurs is false
    std::size_t rotors = 0;
    std::vector<rotorstore::LeftOutRow> leftOut;
};

// Refused, naming the store, where it cannot be reached or is no store this program reads; a store
// whose schema is not the program's is summed up saying so.
Outcome<StoreSummary> CheckStore(std::string_view named);

enum class StoreMade { Made, AlreadyOne };
// An empty PostgreSQL database made a facility store (pgstore's InitStore), or a new SQLite file
// made a store of no rotors; a store of this format already is left as it is.
Outcome<StoreMade> InitStore(std::string_view named);

// The store's format before and after: a store of an earlier format brought up to this one in one
// transaction, the steps of its kind (the SQLite file's migration, or pgstore's UpgradeStore).
struct Upgrade {
    int from = 0;
    int to = 0;
};
Outcome<Upgrade> UpgradeStore(std::string_view named);

// Every rotor of `from` added to `to` in one transaction on `to`, or none: refused when `to`
// already holds rotors, and when `from` holds rows a read leaves out, which a copy would lose. A
// lab's file copied into the facility's store takes its register of serials, their life rules,
// inspections and run log with it, in the same transaction, under the same ids and run numbers;
// refused too when the facility's register holds anything. `now` is the time the register's rows
// are read at (a read works out each serial's status).
Outcome<std::size_t> CopyStore(std::string_view from, std::string_view to, rotorlog::Instant now);

} // namespace rotaglen::storechoice
