#pragma once

// The register of serials, their life rules, inspections and run log in the facility store: the
// same tables and columns as a lab's SQLite file holds (rotorstore/RegisterRows.h names them), in
// the schema rotaglen, with what PostgreSQL itself holds everyone to.
//
// - A manager (kManagerRole) registers and retires serials, sets life rules and records
//   inspections; a user (kUserRole) only adds log entries; everyone reads.
// - Nobody but the store's owner may update or delete a log entry or an inspection: the log is only
//   added to.
// - Each entry keeps the role that added it (logged_by, the session's role, which no one may give
//   for themselves); row-level security lets a role add only entries of its own, and correct only
//   runs it logged (a manager may correct anyone's).
// - A trigger, as the owner, holds the serial's row for the rest of the transaction before any entry
//   is added, so that two PCs' entries on one serial are added one after the other, and refuses an
//   entry that breaks the log itself: a run on a retired serial or out of its serial's sequence, a
//   correction of no run, of a void run, or of another serial's; and a run the program would
//   refuse (rotorlog::RunRefusal), counted as the program counts it, so that a user with psql cannot
//   log what the program would refuse: a speed above the model's maximum or the derated one in
//   force, the runs or years allowed had, an inspection due by runs or years, a time in the future
//   by the database's clock, a day before the rotor was made or bought. For that the serial's row
//   also keeps its model's folded name (folded_model), which the rules of a model are found by, and
//   its model's maximum speed (model_max_rpm: the catalogue's as it was registered, which the
//   database does not hold, or that of the rotor of My rotors as it is now).

#include "pgstore/Connection.h"

namespace rotaglen::pgstore {

// The first facility format with the register and the log.
inline constexpr int kFirstFacilityFormatWithRegister = 3;

// The tables, their indexes, the trigger, the policies and the rights, in the transaction of the
// caller: store init's, or store upgrade's from an earlier format.
Status MakeRegisterTables(Connection& connection);

// Format 3's register brought to format 4's: the model's maximum speed kept with each serial for the
// trigger, and the trigger that checks every rule, in the transaction of store upgrade.
Status AddModelSpeeds(Connection& connection);
// Each serial whose model's maximum speed is not kept yet given it: its catalogue rotor's, or its
// rotor's of My rotors (none where it is neither, and no run is logged on it).
Status KeepModelSpeeds(Connection& connection);

// The serial's row held (SELECT ... FOR UPDATE, as the owner) until the transaction ends; whether it
// is there. Every role may call it.
inline constexpr std::string_view kHoldSerialSql = "SELECT rotaglen.hold_serial($1)";

} // namespace rotaglen::pgstore
