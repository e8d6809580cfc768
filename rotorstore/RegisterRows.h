#pragma once

// The rows of the register's tables (StoreSchema.cpp): which column holds which field, written once
// in one table of columns per table, from which the statements that read and write whole rows are
// made; a row read back into the register's values with every check an entry typed in passes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rotorlog/Register.h"
#include "rotorlog/RunLog.h"
#include "rotorstore/RowCheck.h"
#include "rotorstore/SqliteDatabase.h"

namespace rotaglen::rotorstore {

// The columns of a table, besides its id, in the order its INSERT binds them (?1, ?2, ...) and its
// SELECT gives them after the id (column 1, 2, ...).
struct RegisterTable {
    std::string_view name;
    std::span<const std::string_view> columns;
};

enum SerialColumn { kSerialText, kFoldedSerial, kModel, kMade, kBought, kSerialName, kRetired, kRetiredReason };
enum RulesColumn { kFoldedModel, kRulesSerialId, kMaxRuns, kMaxYears, kInspectEveryRuns, kInspectEveryYears };
enum DerateColumn { kRulesId, kAfterRuns, kMaxRpm };
enum InspectionColumn { kInspectedSerialId, kOnDate, kAfterRun, kInspectedBy, kInspectionNote };
enum LogColumn {
    kLogSerialId, kRunNumber, kCorrects, kAt, kUser, kRpm, kMinutes, kDensity, kTemperature, kNote, kVoids, kReason
};

const RegisterTable& SerialTable();
const RegisterTable& RulesTable();
const RegisterTable& DerateTable();
const RegisterTable& InspectionTable();
const RegisterTable& LogTable();
// Every table above, for a test to hold against the schema.
std::span<const RegisterTable* const> RegisterTables();

// "INSERT INTO <table> (<columns>) VALUES (?1, ...)" and "SELECT id, <columns> FROM <table>", to
// which a caller adds its WHERE with bound values only.
std::string InsertSql(const RegisterTable& table);
std::string SelectSql(const RegisterTable& table);

// A parameter of a statement made from a column: its place among the columns, from 1.
inline int At(int column) { return column + 1; }

// The row a SELECT made by SelectSql is on, read and checked; the reason it is left out otherwise.
struct SerialRow {
    long long id = 0;
    std::optional<rotorlog::RegisteredRotor> rotor;
    std::string leftOutReason;
};
SerialRow ReadSerial(const SqliteStatement& select);

struct LogRow {
    long long id = 0;
    long long serialId = 0;
    long long runNumber = 0;
    std::optional<rotorlog::LoggedRun> run;        // an entry of a run
    std::optional<rotorlog::Correction> correction; // or of a correction
    std::string leftOutReason;
};
// `serial` is the serial the row's serial id is (the caller knows it); empty where it knows none.
LogRow ReadLogEntry(const SqliteStatement& select, const std::string& serial);
// The same checks of a row another database holds, given as its id and then its columns in the
// table's order (RowValue::Number for the id and every figure and count).
SerialRow SerialFromValues(std::span<const RowValue> values);
LogRow LogEntryFromValues(std::span<const RowValue> values, const std::string& serial);

void BindSerial(SqliteStatement& insert, const rotorlog::RegisteredRotor& rotor);
void BindRun(SqliteStatement& insert, long long serialId, long long runNumber, const rotorlog::LoggedRun& run);
void BindCorrection(SqliteStatement& insert, long long serialId, long long runNumber,
                    const rotorlog::Correction& correction);

// The statements a serial's counts come from, each answered from an index (a test holds them to
// it with EXPLAIN QUERY PLAN): the serial's largest run number; its voided runs after a run number.
inline constexpr std::string_view kLastRunNumberSql =
    "SELECT max(run_number) FROM log_entry WHERE serial_id = ?1 AND corrects IS NULL";
inline constexpr std::string_view kVoidsAfterSql =
    "SELECT count(*) FROM log_entry WHERE serial_id = ?1 AND voids = 1 AND run_number > ?2";
inline constexpr std::string_view kLastInspectionSql =
    "SELECT on_date, after_run FROM inspection WHERE serial_id = ?1 ORDER BY id DESC LIMIT 1";
inline constexpr std::string_view kRuledModelsSql =
    "SELECT folded_model FROM life_rules WHERE folded_model IS NOT NULL ORDER BY id";
inline constexpr std::string_view kInspectionsSql =
    "SELECT serial_id, on_date, after_run, user, note FROM inspection ORDER BY id";
inline constexpr std::string_view kSerialByFoldedSql = "SELECT id FROM serial WHERE folded_serial = ?1";
inline constexpr std::string_view kEntryByIdSql =
    "SELECT serial_id, run_number, corrects FROM log_entry WHERE id = ?1";
inline constexpr std::string_view kVoidOfRunSql =
    "SELECT count(*) FROM log_entry WHERE corrects = ?1 AND voids = 1";

} // namespace rotaglen::rotorstore
