#include "pgstore/FacilityRotors.h"

#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "basics/CutShort.h"
#include "pgstore/FacilitySchema.h"
#include "planner/Rotor.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorText.h"
#include "rotorstore/Try.h"

namespace rotaglen::pgstore {

namespace {

using rotorstore::Field;
using rotorstore::LeftOutRow;
using rotorstore::MyRotor;
using rotorstore::RotorColumn;
using rotorstore::StoreRead;

// PostgreSQL's SQLSTATEs this store answers in words of its own.
constexpr std::string_view kUniqueViolation = "23505";
constexpr std::string_view kNotAllowed = "42501";

template <class Member> using ValueOf = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*Member{})>;

// Every column of a rotor, in rotorstore's order, then the row's id and folded name.
const std::string& SelectRotorsSql()
{
    static const std::string sql = [] {
        std::string columns;
        for (const RotorColumn& column : rotorstore::RotorColumns())
            columns += std::string(column.sql) + ", ";
        return "SELECT " + columns + "id, folded_name FROM rotaglen.rotor";
    }();
    return sql;
}

const std::string& InsertRotorSql()
{
    static const std::string sql = [] {
        std::string columns, values;
        int at = 0;
        for (const RotorColumn& column : rotorstore::RotorColumns()) {
            columns += std::string(column.sql) + ", ";
            values += "$" + std::to_string(++at) + ", ";
        }
        return "INSERT INTO rotaglen.rotor (" + columns + "folded_name) VALUES (" + values + "$" +
               std::to_string(at + 1) + ") RETURNING id";
    }();
    return sql;
}

// The rotor's fields as InsertRotorSql takes them, figures in the shortest text that reads back as
// the same number, so that a figure comes back from the server exactly as it went in.
std::vector<Parameter> RotorParameters(const MyRotor& rotor)
{
    std::vector<Parameter> parameters;
    for (const RotorColumn& column : rotorstore::RotorColumns()) {
        parameters.push_back(std::visit(
            [&](auto member) -> Parameter {
                using Value = ValueOf<decltype(member)>;
                const auto& value = rotor.*member;
                if constexpr (std::is_same_v<Value, planner::RotorKind>) {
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
    parameters.push_back(rotorstore::FoldedRotorName(rotor.name));
    return parameters;
}

// A figure as the server writes it ("12000", "71.6", "1e-05", "Infinity"), read whole.
bool ReadFigure(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [stopped, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stopped == end;
}

// The column's value into the rotor; false when it is not one the field can have.
bool ReadInto(MyRotor& rotor, const Rows& rows, int row, int at, const RotorColumn& column)
{
    const bool null = rows.isNull(row, at);
    if (null && !rotorstore::Nullable(column))
        return false;
    const std::string_view text = rows.text(row, at);
    return std::visit(
        [&](auto member) {
            using Value = ValueOf<decltype(member)>;
            auto& value = rotor.*member;
            if (null)
                return true;
            if constexpr (std::is_same_v<Value, planner::RotorKind>) {
                const auto kind = planner::RotorKindFromName(text);
                if (kind)
                    value = *kind;
                return kind.has_value();
            } else if constexpr (std::is_same_v<Value, double>) {
                return ReadFigure(text, value);
            } else if constexpr (std::is_same_v<Value, std::optional<double>>) {
                double figure = 0;
                if (!ReadFigure(text, figure))
                    return false;
                value = figure;
                return true;
            } else {
                value = std::string(text);
                return true;
            }
        },
        column.member);
}

LeftOutRow LeftOut(long long id, const std::string& name, const std::string& why)
{
    return LeftOutRow{id, "rotor " + std::to_string(id) +
                              (name.empty() ? "" : " " + basics::QuotedShort(name)) +
                              " in the store is left out: " + why};
}

struct RowRead {
    long long id = 0;
    std::optional<MyRotor> rotor;
    std::optional<LeftOutRow> leftOut;
};

// One row of SelectRotorsSql, used only as a rotor that passes every check an added one passes and
// whose folded name is its name's: a look-up by name finds a rotor by its folded name, and one that
// is not its name's would find another rotor than the one named.
RowRead ReadRow(const Rows& rows, int row)
{
    const auto columns = rotorstore::RotorColumns();
    const int idAt = static_cast<int>(columns.size());
    RowRead read;
    read.id = std::stoll(std::string(rows.text(row, idAt)));
    MyRotor rotor;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (!ReadInto(rotor, rows, row, static_cast<int>(column), columns[column])) {
            read.leftOut =
                LeftOut(read.id, rotor.name,
                        columns[column].field == Field::Kind ? "its kind is not a kind of rotor"
                                                             : "a figure or text is missing or is not one");
            return read;
        }
    }
    auto checked = rotorstore::CheckRotor(std::move(rotor));
    if (!checked) {
        read.leftOut = LeftOut(read.id, std::string(rows.text(row, 0)), checked.error().reason);
        return read;
    }
    if (rows.isNull(row, idAt + 1) ||
        rows.text(row, idAt + 1) != rotorstore::FoldedRotorName(checked.value().name)) {
        read.leftOut = LeftOut(read.id, checked.value().name, "its folded name does not match its name");
        return read;
    }
    read.rotor = std::move(checked.value());
    return read;
}

Outcome<StoreRead> ReadAll(Connection& connection)
{
    TRY(CheckFacilityStore(connection));
    auto rows = connection.exec(SelectRotorsSql() + " ORDER BY id");
    if (!rows)
        return connection.failure("cannot read the facility's rotors", rows.error());
    StoreRead read;
    for (int row = 0; row < rows->count(); ++row) {
        RowRead one = ReadRow(rows.value(), row);
        if (one.leftOut)
            read.leftOut.push_back(std::move(*one.leftOut));
        else
            read.rotors.push_back(std::move(*one.rotor));
    }
    return read;
}

// The same words as the lab's own store, so that both answer a taken name alike.
Failure NameTaken(const MyRotor& rotor)
{
    return Failure{Problem::BadRotor,
                   "a rotor named \"" + rotor.name + "\" is already in " +
                       std::string(planner::kMyRotorsMaker) +
                       " (names are compared ignoring case, blanks and look-alike characters)",
                   Field::Name, std::nullopt};
}

Failure NameTakenByLeftOutRow(const MyRotor& rotor, const LeftOutRow& row)
{
    return Failure{Problem::BadRotor,
                   "the name \"" + rotor.name + "\" is taken by a row of the store that is left out (" +
                       row.reason + "); a facility manager must correct or remove that row",
                   Field::Name, std::nullopt};
}

Status Insert(Connection& connection, const MyRotor& checked, MyRotor* kept)
{
    TRY(CheckFacilityStore(connection));
    TRY_ASSIGN(const Rows taken, connection.exec(SelectRotorsSql() + " WHERE folded_name = $1",
                                                 {rotorstore::FoldedRotorName(checked.name)}));
    if (taken.count() > 0) {
        const RowRead holder = ReadRow(taken, 0);
        return holder.leftOut ? NameTakenByLeftOutRow(checked, *holder.leftOut) : NameTaken(checked);
    }
    const std::vector<Parameter> parameters = RotorParameters(checked);
    auto inserted = connection.exec(InsertRotorSql(), parameters);
    if (!inserted) {
        // Another PC added the name since it was looked for: the index holds it to one rotor.
        if (connection.lastState() == kUniqueViolation)
            return NameTaken(checked);
        if (connection.lastState() == kNotAllowed)
            return connection.failure(Problem::StoreUnwritable,
                                      "cannot add the rotor: only the facility's managers (the role " +
                                          std::string(kManagerRole) + ") may add rotors");
        return connection.failure("cannot add the rotor", inserted.error());
    }
    if (!kept)
        return Done{};
    TRY_ASSIGN(const Rows back,
               connection.exec(SelectRotorsSql() + " WHERE id = $1", {std::string(inserted->text(0, 0))}));
    if (back.count() != 1)
        return connection.failure(Problem::StoreUnwritable, "lost the rotor while it was written; try again");
    RowRead row = ReadRow(back, 0);
    if (row.leftOut)
        return connection.failure(Problem::StoreUnwritable,
                                  "holds a rotor that cannot be used: " + row.leftOut->reason);
    *kept = std::move(*row.rotor);
    return Done{};
}

} // namespace

FacilityRotors::FacilityRotors(std::string conninfo) : conninfo_(std::move(conninfo)) {}

Outcome<StoreRead> FacilityRotors::read() const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&] { return ReadAll(connection); });
}

Outcome<std::vector<MyRotor>> FacilityRotors::rotors() const
{
    TRY_ASSIGN(StoreRead all, read());
    return std::move(all.rotors);
}

Status FacilityRotors::add(const MyRotor& rotor, MyRotor* kept)
{
    TRY_ASSIGN(const MyRotor checked, rotorstore::CheckRotor(rotor));
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&] { return Insert(connection, checked, kept); });
}

} // namespace rotaglen::pgstore
