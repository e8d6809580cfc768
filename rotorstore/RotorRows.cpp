#include "rotorstore/RotorRows.h"

#include <array>
#include <cstddef>
#include <vector>
#include <type_traits>
#include <utility>

#include <sqlite3.h>

#include "rotorstore/RotorText.h"
#include "rotorstore/RowCheck.h"
#include "rotorstore/Try.h"

namespace rotaglen::rotorstore {

namespace {

// The one place a rotor's columns are written out: the SELECT, INSERT and UPDATE and where a row's
// values are read from are all made from it. The names are the ones the schema of every format
// gives its columns (StoreSchema.cpp), which never change: a store's file outlives this program.
constexpr RotorColumn kColumns[] = {
    {"name", Field::Name, &MyRotor::name},
    {"max_speed_rpm", Field::MaxSpeed, &MyRotor::maxSpeedRpm},
    {"max_rcf_g", Field::MaxRcf, &MyRotor::maxRcfG},
    {"r_max_mm", Field::RMax, &MyRotor::rMaxMm},
    {"r_min_mm", Field::RMin, &MyRotor::rMinMm},
    {"r_av_mm", Field::RAv, &MyRotor::rAvMm},
    {"tubes", Field::Tubes, &MyRotor::tubes},
    {"capacity_ml", Field::Capacity, &MyRotor::capacityMl},
    {"k_factor", Field::KFactor, &MyRotor::kFactor},
    {"kind", Field::Kind, &MyRotor::kind, 2},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// Every field of a rotor is kept, each in one column: a field added to kCsvFields is refused here
// until its column is in the table.
constexpr bool EveryFieldHasOneColumn()
{
    if (std::size(kColumns) != std::size(kCsvFields))
        return false;
    for (const Field field : kCsvFields) {
        int columns = 0;
        for (const RotorColumn& column : kColumns)
            columns += column.field == field ? 1 : 0;
        if (columns != 1)
            return false;
    }
    return true;
}
static_assert(EveryFieldHasOneColumn(), "every field of a rotor needs exactly one column in kColumns");

constexpr int NewestColumnFormat()
{
    int newest = 1;
    for (const RotorColumn& column : kColumns)
        newest = column.sinceFormat > newest ? column.sinceFormat : newest;
    return newest;
}
static_assert(NewestColumnFormat() == kNewestRotorColumnFormat, "a new column moves kNewestRotorColumnFormat");

// A member added to MyRotor stops this from compiling until it is given a Field and a column above.
[[maybe_unused]] void EveryMemberIsAField(const MyRotor& rotor)
{
    [[maybe_unused]] const auto& [name, maxSpeed, maxRcf, rMax, rMin, rAv, tubes, capacity, kFactor, kind] =
        rotor;
}

// The folded names of a first-format store were made by an older rule: a read does not hold a row
// to them, and the first write makes them again.
constexpr int kFirstFormatFoldingAsNow = 2;

template <class Member> using ValueOf = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*Member{})>;

void Bind(SqliteStatement& statement, int index, const RotorColumn& column, const MyRotor& rotor)
{
    std::visit(
        [&](auto member) {
            const auto& value = rotor.*member;
            if constexpr (std::is_same_v<ValueOf<decltype(member)>, planner::RotorKind>) {
                statement.bind(index, value == planner::RotorKind::Unknown
                                          ? std::optional<std::string>()
                                          : std::optional<std::string>(planner::RotorKindName(value)));
            } else if constexpr (std::is_same_v<ValueOf<decltype(member)>, std::string>) {
                statement.bind(index, std::string_view(value));
            } else {
                statement.bind(index, value);
            }
        },
        column.member);
}

// Where each column is in a row of `select`, found by name; -1 where the statement does not give it.
struct Positions {
    std::array<int, kColumnCount> of{};
    int id = -1;
    int foldedName = -1;
};

Positions PositionsIn(const SqliteStatement& select)
{
    Positions positions;
    positions.of.fill(-1);
    for (int at = 0; at < select.columnCount(); ++at) {
        const std::string name = select.columnName(at);
        if (name == "id")
            positions.id = at;
        else if (name == "folded_name")
            positions.foldedName = at;
        for (int column = 0; column < kColumnCount; ++column) {
            if (kColumns[column].sql == name)
                positions.of[static_cast<std::size_t>(column)] = at;
        }
    }
    return positions;
}

// The row's value in the column at `at` as the row checks take it; a column the statement does not
// give (one a store's format does not have) is NULL.
RowValue ValueAt(const SqliteStatement& row, int at)
{
    if (at < 0 || row.isNull(at))
        return RowValue::Null();
    if (row.isNumber(at))
        return RowValue::Number(row.real(at));
    if (row.isText(at))
        return RowValue::Text(row.text(at));
    return RowValue::Other();
}

// The SELECT of a store of each format, of every row and of one row, made once.
const std::string& SelectRotorsSql(int format, bool oneRow)
{
    static const auto statements = [] {
        std::array<std::array<std::string, 2>, kStoreFormat + 1> made;
        for (int format = 1; format <= kStoreFormat; ++format) {
            std::string columns;
            for (const RotorColumn& column : kColumns) {
                if (column.sinceFormat <= format)
                    columns += std::string(column.sql) + ", ";
            }
            columns += format >= kFirstFormatFoldingAsNow ? "id, folded_name" : "id";
            const std::string select = "SELECT " + columns + " FROM rotor";
            made[static_cast<std::size_t>(format)] = {select + " ORDER BY id",
                                                      select + " WHERE id = ?1 ORDER BY id"};
        }
        return made;
    }();
    return statements[static_cast<std::size_t>(format)][oneRow ? 1 : 0];
}

std::string Parameter(int index) { return "?" + std::to_string(index); }

} // namespace

std::span<const RotorColumn> RotorColumns() { return kColumns; }

bool Nullable(const RotorColumn& column)
{
    return !std::holds_alternative<std::string MyRotor::*>(column.member) &&
           !std::holds_alternative<double MyRotor::*>(column.member);
}

const std::string& InsertRotorSql()
{
    static const std::string sql = [] {
        std::string columns, values;
        for (int column = 0; column < kColumnCount; ++column) {
            columns += std::string(kColumns[column].sql) + ", ";
            values += Parameter(column + 1) + ", ";
        }
        return "INSERT INTO rotor (" + columns + "folded_name) VALUES (" + values +
               Parameter(kColumnCount + 1) + ")";
    }();
    return sql;
}

const std::string& UpdateRotorSql()
{
    static const std::string sql = [] {
        std::string set;
        for (int column = 0; column < kColumnCount; ++column)
            set += std::string(kColumns[column].sql) + " = " + Parameter(column + 1) + ", ";
        return "UPDATE rotor SET " + set + "folded_name = " + Parameter(kColumnCount + 1) +
               " WHERE id = " + Parameter(kColumnCount + 2);
    }();
    return sql;
}

void BindRotor(SqliteStatement& statement, const MyRotor& rotor)
{
    for (int column = 0; column < kColumnCount; ++column)
        Bind(statement, column + 1, kColumns[column], rotor);
    statement.bind(kColumnCount + 1, std::string_view(FoldedRotorName(rotor.name)));
}

void BindUpdatedId(SqliteStatement& statement, long long id) { statement.bind(kColumnCount + 2, id); }

Outcome<StoreRead> ReadRotors(StoreFile& file, int format, std::optional<long long> onlyId)
{
    SqliteStatement select(file.handle(), SelectRotorsSql(format, onlyId.has_value()));
    if (select.prepareCode() != SQLITE_OK)
        return Unreadable(file.path(), "it is damaged (" + file.db().message() + ")");
    if (onlyId)
        select.bind(1, *onlyId);
    const Positions positions = PositionsIn(select);
    RotorRowsRead rows;
    std::vector<RowValue> values(kColumnCount);
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        for (int column = 0; column < kColumnCount; ++column)
            values[static_cast<std::size_t>(column)] = ValueAt(select, positions.of[static_cast<std::size_t>(column)]);
        const RowValue folded = ValueAt(select, positions.foldedName);
        rows.add(select.integer(positions.id), values, positions.foldedName >= 0 ? &folded : nullptr);
    }
    TRY(file.finished(code));
    return std::move(rows.read());
}

} // namespace rotaglen::rotorstore
