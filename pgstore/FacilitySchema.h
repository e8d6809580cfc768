#pragma once

// What the facility's database holds, and who may do what with it.
//
// Everything of Rotaglen's is in one schema, kSchema: the rotor table, with the same columns as a
// lab's SQLite store (made from rotorstore's one table of columns), and the mark of the store's
// format. Two roles, which log in as nobody, are what the facility gives its people (GRANT
// rotaglen_manager TO alice): a manager adds, edits and removes rotors; a user reads them; a
// manager is a user too. PostgreSQL itself holds everyone to that, so that a user with psql can do
// no more than through Rotaglen: no role but the one that made the store may change its tables,
// and nobody else may make anything in its schema.
//
// The roles are the server's, not the database's: a second facility database on the same server
// takes the same two roles, as made by the first.

#include <string>
#include <string_view>

#include "pgstore/Connection.h"

namespace rotaglen::pgstore {

// The format this program makes, and the oldest it reads. Format 1 had no count of changes
// (store_changes); it is read as it is, but written only once store upgrade has brought it to this
// one. Format 2 had no register of serials and no run log (RegisterSchema.h); its rotors are read
// and written as they are, and its register is empty until store upgrade makes it.
// Format 3 kept no model's maximum speed with a serial, and its server checked only the rules
// counted in runs; store upgrade brings it to this one.
inline constexpr int kFacilityFormat = 4;
inline constexpr int kFirstFacilityFormat = 1;

inline constexpr std::string_view kSchema = "rotaglen";
inline constexpr std::string_view kManagerRole = "rotaglen_manager";
inline constexpr std::string_view kUserRole = "rotaglen_user";

enum class Initialised {
    Made,       // the database was empty, and is now a facility store
    AlreadyOne, // it was a facility store of this format already: nothing was changed
};

// `store init`: an empty database made a facility store, its roles made where the server has none
// yet, all in one transaction, so that a refusal or a failure at any step leaves the database and
// the server's roles as they were. Refused, naming the database and what it holds, when it holds
// anything but a facility store of this format (a table, a schema, a function, an extension); a
// store of this format already is left as it is (AlreadyOne). The role connected needs to be
// allowed to create roles (CREATEROLE) and to create a schema in the database; it owns the tables.
Outcome<Initialised> InitStore(Connection& connection);

// Whether the database is a facility store this program reads: refused in one line naming the store
// when it holds none (or the role may not see it), or one of another format.
Status CheckFacilityStore(Connection& connection);

// The format of the facility store the connection is to, after CheckFacilityStore.
Outcome<int> StoreFormat(Connection& connection);

enum class Upgraded {
    Upgraded,       // it was of an earlier format, and is now of kFacilityFormat
    AlreadyCurrent, // it was of kFacilityFormat already: nothing was changed
};

// `store upgrade`: a facility store of an earlier format brought to kFacilityFormat in one
// transaction, by the role that made it (it owns the tables), so that a failure at any step leaves
// it as it was. Refused, as CheckFacilityStore refuses, where the database holds no store this
// program reads.
Outcome<Upgraded> UpgradeStore(Connection& connection);

// The rotor table as InitStore makes it: a column of each of rotorstore's columns, typed and NOT
// NULL as the field needs, with the row's id and the folded name, unique, that a rotor is found by.
std::string RotorTableSql();

} // namespace rotaglen::pgstore
