#pragma once

// The rows of the store's rotor table: which column holds which field of a rotor, written once in
// one table of columns, from which the statements that read and write a whole rotor are made; a row
// read back into a MyRotor, with every check an added rotor passes; a MyRotor bound to a statement.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "planner/Rotor.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/MyRotorField.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/SqliteDatabase.h"
#include "rotorstore/StoreFile.h"

namespace rotaglen::rotorstore {

// The member of MyRotor a column holds, which says how it is bound and read: a text or a figure,
// either of which may be missing (NULL), or the kind, kept as its word and NULL when not known.
using RotorMember =
    std::variant<std::string MyRotor::*, std::optional<std::string> MyRotor::*, double MyRotor::*,
                 std::optional<double> MyRotor::*, planner::RotorKind MyRotor::*>;

struct RotorColumn {
    std::string_view sql; // its name in the rotor table
    Field field;
    RotorMember member;
    int sinceFormat = 1; // the first store format whose table has it
};

// The first store format with every one of RotorColumns(): the facility's store, which keeps the
// same columns in a table of its own, holds its table to it.
inline constexpr int kNewestRotorColumnFormat = 2;

// One column for every field of a rotor, in the order the statements bind them. The table also has
// the row's id and the folded name the rotor is found by (FoldedRotorName of its name), which are
// no field of a rotor.
std::span<const RotorColumn> RotorColumns();

// NULL is a value not given: an optional member, or a kind not known.
bool Nullable(const RotorColumn& column);

// "INSERT INTO rotor (<every column>, folded_name) VALUES (?1, ...)" and "UPDATE rotor SET
// <column> = ?1, ..., folded_name = ?n WHERE id = ?(n + 1)", for BindRotor's values.
const std::string& InsertRotorSql();
const std::string& UpdateRotorSql();
// The rotor's fields and its folded name, as the two statements take them.
void BindRotor(SqliteStatement& statement, const MyRotor& rotor);
// The row an UPDATE changes.
void BindUpdatedId(SqliteStatement& statement, long long id);

// The rows of a store of `format` (all of them, or only the one of `onlyId`), in the order they
// were added. A row written by hand could hold anything: it is used only as a rotor that passes
// every check an added one passes, and whose folded name is its name's and no earlier row's; the
// others are left out and named. Columns are found by their names, so the order a table holds them
// in never matters.
Outcome<StoreRead> ReadRotors(StoreFile& file, int format, std::optional<long long> onlyId = std::nullopt);

} // namespace rotaglen::rotorstore
