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
// is, since a manager with psql can write any row: a row that fails is left out, and named, and the
// others are used.

#include <string>
#include <vector>

#include "pgstore/Connection.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::pgstore {

class FacilityRotors {
public:
    // The store named by a PostgreSQL connection string (StoreAddress.h).
    explicit FacilityRotors(std::string conninfo);

    // In the order they were added; the rows that fail the checks left out.
    Outcome<std::vector<rotorstore::MyRotor>> rotors() const;
    Outcome<rotorstore::StoreRead> read() const;

    // Checked as CheckRotor checks, and refused when the name (ignoring case, blanks and look-alike
    // characters) is already one of the facility's rotors, or held by a row a read leaves out. Only
    // a manager (kManagerRole) may add; `kept`, where given, gets the rotor as the store holds it
    // once the write is committed.
    Status add(const rotorstore::MyRotor& rotor, rotorstore::MyRotor* kept = nullptr);

private:
    // Kept only to connect again at each call, and handed to libpq alone.
    std::string conninfo_;
};

} // namespace rotaglen::pgstore
