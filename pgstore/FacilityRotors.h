#pragma once

// My rotors kept in the facility store: the same rotors, the same checks and the same answers as
// the lab's SQLite store (rotorstore/RotorStore.h), in the facility's PostgreSQL database, shared by
// every lab PC.
//
// Every call connects, does its work in one transaction and disconnects, so that a window kept open
// for days sees what the other PCs wrote, and a server restarted in between costs nothing. A rotor
// is checked as CheckRotor checks it before it is written; its name is refused when it folds
// (FoldedRotorName) as another rotor's does, and the server's unique index on the folded name keeps
// two PCs adding one name at once from both succeeding. Every row read is checked as an added rotor
// is (rotorstore/RowCheck.h), since a manager with psql can write any row: a row that fails is left
// out, and named, and the others are used. Only a manager (kManagerRole) may write; the server
// refuses anyone else, and the refusal is said in one line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pgstore/Connection.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::pgstore {

// What the window compares to notice that another PC changed the rotors: equal stamps, the same
// rotors. `changes` is the store's count of committed changes (store_changes, raised by a trigger in
// the same transaction as every change, whoever makes it); `store` is that count's table, which a
// store dropped and made again does not keep.
struct FacilityStamp {
    bool reached = false;
    std::uint32_t store = 0;
    std::int64_t changes = 0; // rotors, serials and life rules added, changed or removed
    // The log and the inspections are only added to: their last ids, which a run or an inspection
    // logged raises, rather than a count every PC's run would wait on.
    std::int64_t lastEntry = 0;
    std::int64_t lastInspection = 0;
    std::string problem; // why the count cannot be read, when it cannot

    friend bool operator==(const FacilityStamp&, const FacilityStamp&) = default;
};

class FacilityRotors {
public:
    // The store named by a PostgreSQL connection string (StoreAddress.h).
    explicit FacilityRotors(std::string conninfo);

    // The store as every message names it: its string without the password.
    std::string shown() const;

    // In the order they were added; the rows that fail the checks left out.
    Outcome<std::vector<rotorstore::MyRotor>> rotors() const;
    Outcome<rotorstore::StoreRead> read() const;
    // The rotor whose name folds as `name` does, found by the index of folded names; nothing when
    // there is none or when a read leaves its row out.
    Outcome<std::optional<rotorstore::MyRotor>> named(std::string_view name) const;
    // Whether the store can be reached and read, without reading a rotor.
    Status readable() const;

    // Checked as CheckRotor checks, and refused when the name (ignoring case, blanks and look-alike
    // characters) is already one of the facility's rotors, or held by a row a read leaves out.
    // `kept`, where given, gets the rotor as the store holds it once the write is committed.
    Status add(const rotorstore::MyRotor& rotor, rotorstore::MyRotor* kept = nullptr);
    // The rotor found by `name` read, changed by `change` and written back in one transaction, the
    // row held meanwhile so that another PC's edit waits for it; checked as an add.
    Status edit(std::string_view name, const std::function<void(rotorstore::MyRotor&)>& change,
                rotorstore::MyRotor* kept = nullptr);
    Status edit(std::string_view name, const rotorstore::MyRotor& changed);
    // The rotor found by `name` removed; where no rotor has the name, the first row a read leaves out
    // and lists under that name, as the lab's store does.
    Status remove(std::string_view name, rotorstore::MyRotor* removed = nullptr);
    // Every row of the CSV text added in one transaction, or none; gives how many were added.
    Outcome<std::size_t> importCsv(std::string_view csvText);
    // `rotors` added in one transaction, or none (store copy): refused when the store already holds
    // a row, so that a copy never mixes two lists. `alsoAdd`, where given, adds the rest of a store
    // copied (the register and its log) in the same transaction, so that all of it or none is kept.
    Outcome<std::size_t> addAllToEmpty(const std::vector<rotorstore::MyRotor>& rotors,
                                       const std::function<Status(Connection&)>& alsoAdd = {});
    Outcome<std::string> exportCsv() const;

    FacilityStamp changeStamp() const;

private:
    // Kept only to connect again at each call, and handed to libpq alone.
    std::string conninfo_;
};

} // namespace rotaglen::pgstore
