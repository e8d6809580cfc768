/*
 * Reads and writes rotors in the facility's PostgreSQL database, turning each table row into a
 * checked rotor and each rotor into statement parameters. The SQL, the parameters and the reading
 * of results all walk the one column list in rotorstore, so their order has to agree. Each public
 * call that touches the store opens its own connection and, apart from the bare readability test,
 * works inside one transaction, where a returned failure ends the work. Writes first confirm the
 * store's format, then look the name up by its folded form, and leave the last word on duplicates
 * to the server's unique index. Rows that fail the checks travel beside the good ones, so that a
 * name they hold can be refused or removed.
 */
#include "pgstore/FacilityRotors.h"

#include <charconv>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "pgstore/FacilitySchema.h"
#include "pgstore/RegisterSchema.h"
#include "pgstore/StoreAddress.h"
#include "planner/Rotor.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorText.h"
#include "rotorstore/RowCheck.h"
#include "rotorstore/Try.h"

namespace rotaglen::pgstore {

namespace {

using rotorstore::Field;
using rotorstore::LeftOutRow;
using rotorstore::MyRotor;
using rotorstore::RotorColumn;
using rotorstore::RowValue;
using rotorstore::StoreRead;

// PostgreSQL's SQLSTATEs this store answers in words of its own.
constexpr std::string_view kUniqueViolation = "23505";
constexpr std::string_view kNotAllowed = "42501";

// The plain type of the field that a pointer to member of MyRotor leads to: double for a `double
// MyRotor::*`. The null pointer Member{} is never followed, since decltype does not evaluate its
// operand.
template <class Member> using ValueOf = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*Member{})>;

// The facility's rotor table has every column up to the kind: one of a later store format is not in
// it, and selecting it would fail every read until the facility's schema and this select know it.
static_assert(rotorstore::kNewestRotorColumnFormat == 2, "a rotor column the facility's table lacks");

// Every column of a rotor, in rotorstore's order, then the row's id and folded name.
const std::string& SelectRotorsSql()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays good.
    static const std::string sql = [] {
        std::string columns;
        for (const RotorColumn& column : rotorstore::RotorColumns())
            columns += std::string(column.sql) + ", ";
        // CheckRows and FindFolded find the id by position, straight after the rotor columns, and
        // the folded name after it. With 10 rotor columns these are at 10 and 11, counted from 0,
        // so anything added to this list must come after them.
        return "SELECT " + columns + "id, folded_name FROM rotaglen.rotor";
    }();
    return sql;
}

// The placeholders are numbered as the columns are walked, and the folded name takes the next one:
// with 10 columns, $1 to $10 and then $11. RotorParameters fills them in the same order.
const std::string& InsertRotorSql()
{
    static const std::string sql = [] {
        std::string columns, values;
        int at = 0;
        for (const RotorColumn& column : rotorstore::RotorColumns()) {
            columns += std::string(column.sql) + ", ";
            values += "$" + std::to_string(++at) + ", ";
        }
        // RETURNING gives Insert the id that the server chose, the column being an identity that
        // no insert here sets.
        return "INSERT INTO rotaglen.rotor (" + columns + "folded_name) VALUES (" + values + "$" +
               std::to_string(at + 1) + ") RETURNING id";
    }();
    return sql;
}

// "UPDATE rotaglen.rotor SET <column> = $1, ..., folded_name = $n WHERE id = $(n + 1)".
const std::string& UpdateRotorSql()
{
    static const std::string sql = [] {
        std::string set;
        int at = 0;
        for (const RotorColumn& column : rotorstore::RotorColumns())
            set += std::string(column.sql) + " = $" + std::to_string(++at) + ", ";
        // The folded name's number and the id's follow the columns: with 10 columns, $11 and $12.
        // That is why edit appends the id after what RotorParameters gives.
        return "UPDATE rotaglen.rotor SET " + set + "folded_name = $" + std::to_string(at + 1) +
               " WHERE id = $" + std::to_string(at + 2);
    }();
    return sql;
}

// The rotor's fields as InsertRotorSql takes them, figures in the shortest text that reads back as
// the same number, so that a figure comes back from the server exactly as it went in.
std::vector<Parameter> RotorParameters(const MyRotor& rotor)
{
    std::vector<Parameter> parameters;
    for (const RotorColumn& column : rotorstore::RotorColumns()) {
        // The field's type, known at compile time for each kind of column, chooses how it is
        // written; a column type with no branch of its own must convert to Parameter as it stands.
        parameters.push_back(std::visit(
            [&](auto member) -> Parameter {
                using Value = ValueOf<decltype(member)>;
                const auto& value = rotor.*member;
                if constexpr (std::is_same_v<Value, planner::RotorKind>) {
                    // An unknown kind is stored as NULL rather than as a word, so the kind's
                    // column must be one that allows NULL.
                    if (value == planner::RotorKind::Unknown)
                        return std::nullopt;
                    return std::string(planner::RotorKindName(value));
                } else if constexpr (std::is_same_v<Value, double>) {
                    return rotorstore::FigureText(value);
                } else if constexpr (std::is_same_v<Value, std::optional<double>>) {
                    if (!value)
                        return std::nullopt;
                    return rotorstore::FigureText(*value);
                } else {
                    return value;
                }
            },
            column.member));
    }
    // Worked out from the name on each write, so that a renamed rotor cannot keep the folded name
    // of its old one.
    parameters.push_back(rotorstore::FoldedRotorName(rotor.name));
    return parameters;
}

// A figure as the server writes it ("12000", "71.6", "1e-05", "Infinity"), read whole.
bool ReadFigure(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    // from_chars takes no notice of the PC's locale, so a decimal point is read alike everywhere.
    // It may stop early without an error, as at the x of "12x", hence the second condition below;
    // empty text and a figure out of range give an error.
    const auto [stopped, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stopped == end;
}

// The value of a row of SelectRotorsSql as the row checks take it: a figure column's text a number.
RowValue ValueAt(const Rows& rows, int row, int at, bool figure)
{
    // NULL is told apart before the text is read, so that it is not mistaken for an empty text.
    if (rows.isNull(row, at))
        return RowValue::Null();
    const std::string_view text = rows.text(row, at);
    if (!figure)
        return RowValue::Text(std::string(text));
    double value = 0;
    // Text that is not a whole figure becomes Other instead of a failure here, so one odd value is
    // left to the row checks and does not stop the reading of the other rows.
    return ReadFigure(text, value) ? RowValue::Number(value) : RowValue::Other();
}

// Decided by the field's type in MyRotor, double or optional double, which is the same test that
// makes the column double precision in the facility's table.
bool IsFigure(const RotorColumn& column)
{
    return std::visit(
        [](auto member) {
            using Value = ValueOf<decltype(member)>;
            return std::is_same_v<Value, double> || std::is_same_v<Value, std::optional<double>>;
        },
        column.member);
}

// The rows of SelectRotorsSql, each checked as the lab's store checks its rows; the name each row
// left out holds, by its id, for a remove by that name.
struct ReadRows {
    StoreRead read;
    std::vector<long long> rotorIds; // of read.rotors, in their order
    std::map<long long, std::optional<std::string>> leftOutNames;
};

// Expects the columns exactly as SelectRotorsSql lists them, whatever WHERE or ORDER BY follows.
// Each row ends in one of two places: its id in rotorIds, or its name under its id in
// leftOutNames.
ReadRows CheckRows(const Rows& rows)
{
    const auto columns = rotorstore::RotorColumns();
    const int idAt = static_cast<int>(columns.size());
    rotorstore::RotorRowsRead checked;
    ReadRows result;
    // One buffer serves all the rows; every element is overwritten for each row before it is
    // checked.
    std::vector<RowValue> values(columns.size());
    for (int row = 0; row < rows.count(); ++row) {
        for (std::size_t column = 0; column < columns.size(); ++column)
            values[column] = ValueAt(rows, row, static_cast<int>(column), IsFigure(columns[column]));
        const RowValue folded = ValueAt(rows, row, idAt + 1, false);
        const long long id = std::stoll(std::string(rows.text(row, idAt)));
        // Whether a row was left out is seen by the list growing: if it held 2 before the add and
        // 3 after, this row failed.
        const std::size_t leftOutBefore = checked.read().leftOut.size();
        checked.add(id, values, &folded);
        // The first column is taken as the name. A left-out row whose name is NULL or not text is
        // still entered, with no name, and so cannot match a name given to remove.
        if (checked.read().leftOut.size() > leftOutBefore)
            result.leftOutNames[id] = values[0].kind == RowValue::Kind::Text
                                          ? std::optional<std::string>(values[0].text)
                                          : std::nullopt;
        else
            result.rotorIds.push_back(id);
    }
    result.read = std::move(checked.read());
    return result;
}

// Must run inside the caller's transaction. The store is checked first so that a database without
// one is answered in those words and not with a failed select; ordering by id gives the rotors in
// the order they were added.
Outcome<ReadRows> ReadAll(Connection& connection)
{
    TRY(CheckFacilityStore(connection));
    auto rows = connection.exec(SelectRotorsSql() + " ORDER BY id");
    if (!rows)
        return connection.failure("cannot read the facility's rotors", rows.error());
    return CheckRows(rows.value());
}

// The row whose folded name is `folded`, checked, held for this transaction where `forUpdate`.
struct FoundRow {
    // The table's identity column numbers from 1, so 0 cannot be the id of a row it numbered.
    long long id = 0; // 0: none
    std::optional<MyRotor> rotor;
    std::optional<LeftOutRow> leftOut;
};

// Gives one of three answers: id 0 for no row, an id with a rotor, or an id with the reason the
// row is left out. With `forUpdate` the row stays locked until the transaction ends, so another
// PC's edit or removal of it waits; without it, the answer may be out of date by the time of a
// write.
Outcome<FoundRow> FindFolded(Connection& connection, const std::string& folded, bool forUpdate)
{
    TRY_ASSIGN(const Rows found, connection.exec(SelectRotorsSql() + " WHERE folded_name = $1" +
                                                     (forUpdate ? " FOR UPDATE" : ""),
                                                 {folded}));
    if (found.count() == 0)
        return FoundRow{};
    // The folded name is unique in the table, so there is at most one row, and after the check
    // exactly one of the two lists has an entry whose front can be taken.
    ReadRows checked = CheckRows(found);
    FoundRow row;
    row.id = std::stoll(std::string(found.text(0, static_cast<int>(rotorstore::RotorColumns().size()))));
    if (!checked.read.rotors.empty())
        row.rotor = std::move(checked.read.rotors.front());
    else
        row.leftOut = std::move(checked.read.leftOut.front());
    return row;
}

// Said apart from an ordinary taken name because the holder does not show among the rotors: a user
// told only that the name is taken would look for it in vain.
Failure NameTakenByLeftOutRow(const MyRotor& rotor, const LeftOutRow& row)
{
    return Failure{Problem::BadRotor,
                   "the name \"" + rotor.name + "\" is taken by a row of the store that is left out (" +
                       row.reason + "); a facility manager must correct or remove that row",
                   Field::Name, std::nullopt};
}

Failure NoSuchRotor(std::string_view name)
{
    return Failure{Problem::NoSuchRotor,
                   "no rotor named \"" + std::string(name) + "\" in " + std::string(planner::kMyRotorsMaker),
                   std::nullopt, std::nullopt};
}

// A write of `what` ("add the rotor") the server refused or failed, in the store's words.
Failure WriteFailure(const Connection& connection, std::string_view what, std::string_view allowed,
                     const Failure& why)
{
    // Rests on the state of the last statement, so it has to be called straight after the refused
    // write, before anything else is run on the connection.
    if (connection.lastState() == kNotAllowed)
        return connection.failure(Problem::StoreUnwritable,
                                  "cannot " + std::string(what) + ": only the facility's managers (the role " +
                                      std::string(kManagerRole) + ") may " + std::string(allowed));
    return connection.failure("cannot " + std::string(what), why);
}

// Writes go only into a store of this format: one of format 1 has no count of changes, and a window
// on another PC would never see the write.
Status CheckWritable(Connection& connection)
{
    // Equality is wanted here, whereas CheckFacilityStore accepts every format from the first to
    // the current one. An older store therefore passes the reading calls and is refused at this
    // point.
    TRY_ASSIGN(const int format, StoreFormat(connection));
    if (format != kFacilityFormat)
        return connection.failure(Problem::StoreUnwritable,
                                  "cannot change the facility's rotors: the store is of format " +
                                      std::to_string(format) + ", and only read until store upgrade brings "
                                      "it to format " + std::to_string(kFacilityFormat));
    return Done{};
}

// The name `rotor` would take is free, or the failure that says who holds it; `except` is the row
// an edit changes.
Status CheckNameFree(Connection& connection, const MyRotor& rotor, long long except = 0)
{
    TRY_ASSIGN(const FoundRow holder, FindFolded(connection, rotorstore::FoldedRotorName(rotor.name), false));
    // An edit that keeps its name, or changes only what folding ignores, finds its own row here
    // and must not be refused by it. For an add `except` is 0, so any holder counts.
    if (holder.id == 0 || holder.id == except)
        return Done{};
    return holder.leftOut ? NameTakenByLeftOutRow(rotor, *holder.leftOut) : rotorstore::NameTaken(rotor);
}

// Reads the row again within the writing transaction, so the caller gets what the server holds,
// not what was sent. A row that is gone or fails the checks is a failure of the whole write.
Outcome<MyRotor> ReadBack(Connection& connection, long long id)
{
    TRY_ASSIGN(const Rows back, connection.exec(SelectRotorsSql() + " WHERE id = $1", {std::to_string(id)}));
    if (back.count() != 1)
        return connection.failure(Problem::StoreUnwritable, "lost the rotor while it was written; try again");
    ReadRows row = CheckRows(back);
    if (!row.read.leftOut.empty())
        return connection.failure(Problem::StoreUnwritable,
                                  "holds a rotor that cannot be used: " + row.read.leftOut.front().reason);
    return std::move(row.read.rotors.front());
}

// Checks only that the name is free; the rotor's fields must have been checked by the caller. The
// lookup gives the fuller answer, such as a name held by a left-out row, and the unique index
// settles what happens between lookup and insert.
Outcome<long long> Insert(Connection& connection, const MyRotor& checked)
{
    TRY(CheckNameFree(connection, checked));
    const std::vector<Parameter> parameters = RotorParameters(checked);
    auto inserted = connection.exec(InsertRotorSql(), parameters);
    // PostgreSQL will run nothing more in a transaction after a failed statement, so the reason is
    // worked out from the state alone, without another query.
    if (!inserted) {
        // Another PC added the name since it was looked for: the index holds it to one rotor.
        if (connection.lastState() == kUniqueViolation)
            return rotorstore::NameTaken(checked);
        return WriteFailure(connection, "add the rotor", "add rotors", inserted.error());
    }
    return std::stoll(std::string(inserted->text(0, 0)));
}

// Every rotor inserted, in order; a refusal of a rotor names its place (the CSV row of an import).
template <class Rotors, class PlaceOf>
Status InsertAll(Connection& connection, const Rotors& rotors, PlaceOf placeOf)
{
    TRY(CheckFacilityStore(connection));
    TRY(CheckWritable(connection));
    // Each insert sees the ones before it in the same transaction, so a list holding one name
    // twice is refused at the second, even if the store had neither.
    for (std::size_t at = 0; at < rotors.size(); ++at) {
        const auto [row, rotor] = placeOf(rotors[at], at);
        auto inserted = Insert(connection, rotor);
        if (!inserted) {
            Failure failure = inserted.error();
            // Only a fault of the rotor itself is tied to its row: a refusal at CSV row 7 becomes
            // "row 7: ...", while a lost connection or a missing right is passed on unchanged.
            if (failure.problem == Problem::BadRotor && row) {
                failure.row = *row;
                failure.reason = "row " + std::to_string(*row) + ": " + failure.reason;
            }
            return failure;
        }
    }
    return Done{};
}

} // namespace

// Does not connect, so a wrong address first shows at the first call that needs the server.
FacilityRotors::FacilityRotors(std::string conninfo) : conninfo_(std::move(conninfo)) {}

std::string FacilityRotors::shown() const { return ShowAddress(conninfo_).shown; }

// The stamp and the ids gathered by CheckRows are not handed on: callers get the good rotors and
// the left-out rows.
Outcome<StoreRead> FacilityRotors::read() const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY_ASSIGN(ReadRows rows, connection.transaction([&] { return ReadAll(connection); }));
    return std::move(rows.read);
}

Outcome<std::vector<MyRotor>> FacilityRotors::rotors() const
{
    TRY_ASSIGN(StoreRead all, read());
    return std::move(all.rotors);
}

Outcome<std::optional<MyRotor>> FacilityRotors::named(std::string_view name) const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY_ASSIGN(const FoundRow row, connection.transaction([&]() -> Outcome<FoundRow> {
        TRY(CheckFacilityStore(connection));
        return FindFolded(connection, rotorstore::FoldedRotorName(name), false);
    }));
    return row.rotor;
}

// Tests the connection and the format mark only. A store of an older format passes, although it
// cannot be written until it is upgraded.
Status FacilityRotors::readable() const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return CheckFacilityStore(connection);
}

Status FacilityRotors::add(const MyRotor& rotor, MyRotor* kept)
{
    // Checked before connecting, so a bad rotor is refused even when the server is down. What is
    // stored is the rotor CheckRotor gives back, not the caller's own.
    TRY_ASSIGN(const MyRotor checked, rotorstore::CheckRotor(rotor));
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckFacilityStore(connection));
        TRY(CheckWritable(connection));
        TRY_ASSIGN(const long long id, Insert(connection, checked));
        if (kept) {
            TRY_ASSIGN(*kept, ReadBack(connection, id));
        }
        return Done{};
    });
}

Status FacilityRotors::edit(std::string_view name, const MyRotor& changed)
{
    // Replaces every field, the name included, so a rotor can be renamed this way; a field left at
    // its default in `changed` overwrites the stored one.
    return edit(name, [&](MyRotor& rotor) { rotor = changed; });
}

Status FacilityRotors::edit(std::string_view name, const std::function<void(MyRotor&)>& change, MyRotor* kept)
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckFacilityStore(connection));
        TRY(CheckWritable(connection));
        // Locked from the read on, so that two PCs editing one rotor do not both start from the
        // same old values and the later write lose the earlier.
        TRY_ASSIGN(const FoundRow found, FindFolded(connection, rotorstore::FoldedRotorName(name), true));
        if (found.id == 0)
            return NoSuchRotor(name);
        if (!found.rotor)
            return connection.failure(Problem::StoreUnreadable,
                                      "holds a rotor that cannot be used: " + found.leftOut->reason);
        MyRotor rotor = *found.rotor;
        // Runs while the row is held, so a slow `change` keeps other PCs' writes to this rotor
        // waiting.
        change(rotor);
        // The check follows the change because `change` may set anything, the name too; the new
        // name is then looked up, with this row excepted.
        TRY_ASSIGN(const MyRotor checked, rotorstore::CheckRotor(std::move(rotor)));
        TRY(CheckNameFree(connection, checked, found.id));
        std::vector<Parameter> parameters = RotorParameters(checked);
        parameters.push_back(std::to_string(found.id));
        if (auto updated = connection.exec(UpdateRotorSql(), parameters); !updated) {
            // The lookup above locks nothing under the new name, so another PC may take it before
            // this update; the index then refuses, and the answer is the same as if the lookup had
            // found it.
            if (connection.lastState() == kUniqueViolation)
                return rotorstore::NameTaken(checked);
            return WriteFailure(connection, "change the rotor", "change rotors", updated.error());
        }
        if (kept) {
            TRY_ASSIGN(*kept, ReadBack(connection, found.id));
        }
        return Done{};
    });
}

Status FacilityRotors::remove(std::string_view name, MyRotor* removed)
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckFacilityStore(connection));
        TRY(CheckWritable(connection));
        const std::string folded = rotorstore::FoldedRotorName(name);
        TRY_ASSIGN(FoundRow found, FindFolded(connection, folded, true));
        long long id = found.id;
        std::optional<MyRotor> rotor = found.rotor;
        // The lookup went by the stored folded name, which a hand-written row may hold wrongly.
        // Say a left-out row is named "B" but has the folded name of "A": removing "A" finds it
        // here and passes it over, while removing "B" finds it by the name folded afresh below.
        if (!rotor) {
            // Not a rotor of the facility's: a row a read leaves out and lists under this name, which
            // would otherwise stay for good, and might hold the folded name of another.
            id = 0;
            // Every row is read because a left-out row's stored folded name cannot be relied on
            // for the search. The rows come by id, so where several hold the name the lowest id
            // goes, and a second call is needed for the next.
            TRY_ASSIGN(const ReadRows all, ReadAll(connection));
            for (const LeftOutRow& row : all.read.leftOut) {
                const auto held = all.leftOutNames.find(row.id);
                if (held != all.leftOutNames.end() && held->second &&
                    rotorstore::FoldedRotorName(*held->second) == folded) {
                    id = row.id;
                    // The other fields of such a row failed the checks, so `removed` gets a rotor
                    // with the name alone and defaults for the rest.
                    rotor = MyRotor{*held->second};
                    break;
                }
            }
            if (id == 0)
                return NoSuchRotor(name);
        }
        if (auto erased = connection.exec("DELETE FROM rotaglen.rotor WHERE id = $1", {std::to_string(id)});
            !erased)
            return WriteFailure(connection, "remove the rotor", "remove rotors", erased.error());
        if (removed)
            *removed = std::move(*rotor);
        return Done{};
    });
}

Outcome<std::size_t> FacilityRotors::importCsv(std::string_view csvText)
{
    // The text is parsed whole before connecting, so a fault in it is told without the server and
    // without a transaction being opened.
    TRY_ASSIGN(const auto parsed, rotorstore::ParseRotorsCsv(csvText));
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY(connection.transaction([&] {
        return InsertAll(connection, parsed, [](const rotorstore::CsvRotor& row, std::size_t) {
            return std::pair<std::optional<std::size_t>, MyRotor>(row.row, row.rotor);
        });
    }));
    // Reached only when the transaction succeeded, so every parsed row was added and the number of
    // rows is the number added.
    return parsed.size();
}

Outcome<std::size_t> FacilityRotors::addAllToEmpty(const std::vector<MyRotor>& rotors,
                                                   const std::function<Status(Connection&)>& alsoAdd)
{
    std::vector<MyRotor> checked;
    // The first rotor that fails the check refuses the whole copy, before the store is touched.
    for (const MyRotor& rotor : rotors) {
        TRY_ASSIGN(MyRotor one, rotorstore::CheckRotor(rotor));
        checked.push_back(std::move(one));
    }
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY(connection.transaction([&]() -> Status {
        TRY(CheckFacilityStore(connection));
        // Held until the copy commits, so that no PC adds a rotor in between and the copy mixes two lists.
        TRY(connection.exec("LOCK TABLE rotaglen.rotor IN SHARE ROW EXCLUSIVE MODE"));
        // Asked after the lock, since a rotor added between an earlier look and the lock would go
        // unnoticed. The lock mode lets other PCs go on reading but holds up their writes, and a
        // second copy as well. Any row counts, even one that a read would leave out.
        TRY_ASSIGN(const Rows any, connection.exec("SELECT 1 FROM rotaglen.rotor LIMIT 1"));
        if (any.count() > 0)
            return connection.failure(Problem::StoreUnwritable,
                                      "store copy refused: the store already holds rotors; copy only into "
                                      "an empty store");
        TRY(InsertAll(connection, checked, [](const MyRotor& rotor, std::size_t) {
            // These rotors come from a store and not from a CSV text, so there is no row number to
            // put before a refusal.
            return std::pair<std::optional<std::size_t>, MyRotor>(std::nullopt, rotor);
        }));
        // Runs after the rotors are in, on the same connection, so it can count on their rows
        // being there; its failure undoes them too. An empty function means that only the rotors
        // are copied.
        if (alsoAdd)
            TRY(alsoAdd(connection));
        return Done{};
    }));
    return checked.size();
}

Outcome<std::string> FacilityRotors::exportCsv() const
{
    // Goes through the checked read, so rows that are left out do not appear in the CSV.
    TRY_ASSIGN(const std::vector<MyRotor> all, rotors());
    return rotorstore::RotorsCsv(all);
}

// Returns no failure: what went wrong is put in the stamp's `problem`. `reached` tells the two
// cases apart, false when no connection could be made, true when the server answered but the count
// could not be read.
FacilityStamp FacilityRotors::changeStamp() const
{
    FacilityStamp stamp;
    auto opened = Connection::Open(conninfo_);
    if (!opened) {
        stamp.problem = opened.error().reason;
        return stamp;
    }
    Connection connection = std::move(opened.value());
    stamp.reached = true;
    auto counted = connection.transaction([&]() -> Outcome<Rows> {
        TRY(CheckFacilityStore(connection));
        TRY(CheckWritable(connection));
        TRY_ASSIGN(const int format, StoreFormat(connection));
        if (format < kFirstFacilityFormatWithRegister)
            return connection.exec("SELECT 'rotaglen.store_changes'::pg_catalog.regclass::pg_catalog.oid, changes, "
                                   "0, 0 FROM rotaglen.store_changes");
        return connection.exec("SELECT 'rotaglen.store_changes'::pg_catalog.regclass::pg_catalog.oid, changes, "
                               "(SELECT COALESCE(max(id), 0) FROM rotaglen.log_entry), "
                               "(SELECT COALESCE(max(id), 0) FROM rotaglen.inspection) FROM rotaglen.store_changes");
    });
    // The count's table should hold exactly one row. The test also guards the reads of row 0
    // below, and with no row there is no server error to quote, hence the wording made here.
    if (!counted || counted->count() != 1) {
        stamp.problem = counted ? connection.shown() + ": the count of changes is missing" : counted.error().reason;
        return stamp;
    }
    // The columns are read in the order selected. A row of 16412, 7, 0, 0 means the count's table
    // has the object id 16412, 7 changes are committed, and the log and the inspections are still
    // empty, COALESCE having turned their missing maximum into 0. An object id is an unsigned
    // 32-bit number, so the cast loses nothing.
    stamp.store = static_cast<std::uint32_t>(std::stoul(std::string(counted->text(0, 0))));
    stamp.changes = std::stoll(std::string(counted->text(0, 1)));
    stamp.lastEntry = std::stoll(std::string(counted->text(0, 2)));
    stamp.lastInspection = std::stoll(std::string(counted->text(0, 3)));
    return stamp;
}

} // namespace rotaglen::pgstore
