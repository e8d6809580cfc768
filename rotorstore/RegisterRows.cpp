#include "rotorstore/RegisterRows.h"

#include <cmath>

#include "rotorlog/LogDates.h"

namespace rotaglen::rotorstore {

namespace {

// The one place each table's columns are written out, by the names the schema gives them, which
// never change: a store's file outlives this program. The enums of RegisterRows.h index them.
constexpr std::string_view kSerialColumns[] = {"serial", "folded_serial", "model", "made",
                                               "bought", "name",          "retired", "retired_reason"};
constexpr std::string_view kRulesColumns[] = {"folded_model", "serial_id",          "max_runs",
                                              "max_years",    "inspect_every_runs", "inspect_every_years"};
constexpr std::string_view kDerateColumns[] = {"rules_id", "after_runs", "max_rpm"};
constexpr std::string_view kInspectionColumns[] = {"serial_id", "on_date", "after_run", "user", "note"};
constexpr std::string_view kLogColumns[] = {"serial_id", "run_number", "corrects", "at",   "user",  "rpm",
                                            "minutes",   "density",    "temperature", "note", "voids", "reason"};
static_assert(std::size(kSerialColumns) == kRetiredReason + 1);
static_assert(std::size(kRulesColumns) == kInspectEveryYears + 1);
static_assert(std::size(kDerateColumns) == kMaxRpm + 1);
static_assert(std::size(kInspectionColumns) == kInspectionNote + 1);
static_assert(std::size(kLogColumns) == kReason + 1);

const RegisterTable kSerial{"serial", kSerialColumns};
const RegisterTable kRules{"life_rules", kRulesColumns};
const RegisterTable kDerate{"derate_step", kDerateColumns};
const RegisterTable kInspection{"inspection", kInspectionColumns};
const RegisterTable kLog{"log_entry", kLogColumns};
const RegisterTable* const kTables[] = {&kSerial, &kRules, &kDerate, &kInspection, &kLog};

// A SELECT made by SelectSql gives the id first.
int Col(int column) { return column + 1; }

std::optional<std::string> OptionalText(const SqliteStatement& select, int column)
{
    if (select.isNull(Col(column)))
        return std::nullopt;
    return select.text(Col(column));
}

// Whether the value at `column` is what the table's type says: a text, a number, or NULL where
// that may be.
bool IsText(const SqliteStatement& s, int column, bool nullable = false)
{
    return s.isText(Col(column)) || (nullable && s.isNull(Col(column)));
}
bool IsNumber(const SqliteStatement& s, int column, bool nullable = false)
{
    return (s.isNumber(Col(column)) && std::isfinite(s.real(Col(column)))) || (nullable && s.isNull(Col(column)));
}

std::optional<double> OptionalNumber(const SqliteStatement& s, int column)
{
    return s.isNull(Col(column)) ? std::nullopt : std::optional<double>(s.real(Col(column)));
}

} // namespace

const RegisterTable& SerialTable() { return kSerial; }
const RegisterTable& RulesTable() { return kRules; }
const RegisterTable& DerateTable() { return kDerate; }
const RegisterTable& InspectionTable() { return kInspection; }
const RegisterTable& LogTable() { return kLog; }
std::span<const RegisterTable* const> RegisterTables() { return kTables; }

std::string InsertSql(const RegisterTable& table)
{
    std::string columns, values;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        columns += (i ? ", " : "") + std::string(table.columns[i]);
        values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (" + values + ")";
}

std::string SelectSql(const RegisterTable& table)
{
    std::string sql = "SELECT id";
    for (const std::string_view column : table.columns)
        sql += ", " + std::string(column);
    return sql + " FROM " + std::string(table.name);
}

SerialRow ReadSerial(const SqliteStatement& s)
{
    SerialRow row;
    row.id = s.integer(0);
    const std::string serial = s.isText(Col(kSerialText)) ? s.text(Col(kSerialText)) : std::string();
    const std::string start = "serial " + std::to_string(row.id) + (serial.empty() ? "" : " \"" + serial + "\"");
    if (!IsText(s, kSerialText) || !IsText(s, kFoldedSerial) || !IsText(s, kModel) || !IsText(s, kMade, true) ||
        !IsText(s, kBought, true) || !IsText(s, kSerialName, true) || !s.isNumber(Col(kRetired)) ||
        !IsText(s, kRetiredReason, true)) {
        row.leftOutReason = start + " is left out: it holds what no serial's entry is";
        return row;
    }
    rotorlog::RegisteredRotor rotor;
    rotor.serial = serial;
    rotor.model = s.text(Col(kModel));
    rotor.name = OptionalText(s, kSerialName);
    const auto date = [&](int column, std::optional<rotorlog::Date>& into) {
        if (s.isNull(Col(column)))
            return true;
        into = rotorlog::ParseDate(s.text(Col(column)));
        return into.has_value();
    };
    if (!date(kMade, rotor.made) || !date(kBought, rotor.bought)) {
        row.leftOutReason = start + " is left out: a date of it is not a day in ISO 8601";
        return row;
    }
    const long long retired = s.integer(Col(kRetired));
    if (retired != 0 && retired != 1) {
        row.leftOutReason = start + " is left out: it is neither retired nor in service";
        return row;
    }
    rotor.retired = retired == 1;
    rotor.retiredReason = OptionalText(s, kRetiredReason).value_or("");
    auto checked = rotorlog::CheckRegisteredRotor(rotor);
    if (!checked) {
        row.leftOutReason = start + " is left out: " + checked.error().reason;
        return row;
    }
    if (checked->serial != serial || s.text(Col(kFoldedSerial)) != rotorlog::FoldedSerial(serial)) {
        row.leftOutReason = start + " is left out: its folded serial does not match its serial";
        return row;
    }
    row.rotor = std::move(*checked);
    return row;
}

LogRow ReadLogEntry(const SqliteStatement& s, const std::string& serial)
{
    LogRow row;
    row.id = s.integer(0);
    const std::string start = "log entry " + std::to_string(row.id) + " is left out: ";
    if (!s.isNumber(Col(kLogSerialId)) || !s.isNumber(Col(kRunNumber)) || !IsNumber(s, kCorrects, true) ||
        !s.isNumber(Col(kAt)) || !IsText(s, kUser) || !IsNumber(s, kRpm, true) || !IsNumber(s, kMinutes, true) ||
        !IsNumber(s, kDensity, true) || !IsNumber(s, kTemperature, true) || !IsText(s, kNote, true) ||
        !s.isNumber(Col(kVoids)) || !IsText(s, kReason, true)) {
        row.leftOutReason = start + "it holds what no run or correction is";
        return row;
    }
    row.serialId = s.integer(Col(kLogSerialId));
    row.runNumber = s.integer(Col(kRunNumber));
    const long long voids = s.integer(Col(kVoids));
    const rotorlog::Instant at{std::chrono::seconds(s.integer(Col(kAt)))};
    if (row.runNumber < 1 || (voids != 0 && voids != 1)) {
        row.leftOutReason = start + "its run number or its void mark is not one a log holds";
        return row;
    }
    if (s.isNull(Col(kCorrects))) {
        if (voids != 0 || !s.isNull(Col(kReason)) || s.isNull(Col(kRpm)) || s.isNull(Col(kMinutes))) {
            row.leftOutReason = start + "a run must give its speed and time, and nothing of a correction";
            return row;
        }
        rotorlog::LoggedRun run{row.id,
                                serial,
                                at,
                                s.text(Col(kUser)),
                                s.real(Col(kRpm)),
                                s.real(Col(kMinutes)),
                                OptionalNumber(s, kDensity),
                                OptionalNumber(s, kTemperature),
                                OptionalText(s, kNote)};
        auto checked = rotorlog::CheckRun(run);
        if (!checked || !(*checked == run)) {
            row.leftOutReason = start + (checked ? "its texts are not as a run keeps them" : checked.error().reason);
            return row;
        }
        row.run = std::move(*checked);
        return row;
    }
    if (!s.isNull(Col(kDensity)) || !s.isNull(Col(kTemperature)) || !s.isNull(Col(kNote)) ||
        s.isNull(Col(kReason))) {
        row.leftOutReason = start + "a correction gives its reason, and no density, temperature or note";
        return row;
    }
    rotorlog::Correction correction{row.id,
                                    s.integer(Col(kCorrects)),
                                    at,
                                    s.text(Col(kUser)),
                                    s.text(Col(kReason)),
                                    voids == 1,
                                    OptionalNumber(s, kRpm),
                                    OptionalNumber(s, kMinutes)};
    auto checked = rotorlog::CheckCorrection(correction);
    if (!checked || !(*checked == correction) || correction.runId >= row.id) {
        row.leftOutReason = start + (checked ? "it is not a correction of an earlier run" : checked.error().reason);
        return row;
    }
    row.correction = std::move(*checked);
    return row;
}

void BindSerial(SqliteStatement& insert, const rotorlog::RegisteredRotor& rotor)
{
    const auto date = [](const std::optional<rotorlog::Date>& day) {
        return day ? std::optional<std::string>(rotorlog::DateText(*day)) : std::nullopt;
    };
    insert.bind(At(kSerialText), std::string_view(rotor.serial));
    insert.bind(At(kFoldedSerial), std::string_view(rotorlog::FoldedSerial(rotor.serial)));
    insert.bind(At(kModel), std::string_view(rotor.model));
    insert.bind(At(kMade), date(rotor.made));
    insert.bind(At(kBought), date(rotor.bought));
    insert.bind(At(kSerialName), rotor.name);
    insert.bind(At(kRetired), rotor.retired ? 1LL : 0LL);
    insert.bind(At(kRetiredReason),
                rotor.retired ? std::optional<std::string>(rotor.retiredReason) : std::optional<std::string>());
}

void BindRun(SqliteStatement& insert, long long serialId, long long runNumber, const rotorlog::LoggedRun& run)
{
    insert.bind(At(kLogSerialId), serialId);
    insert.bind(At(kRunNumber), runNumber);
    insert.bind(At(kCorrects), std::optional<double>());
    insert.bind(At(kAt), static_cast<long long>(run.at.time_since_epoch().count()));
    insert.bind(At(kUser), std::string_view(run.user));
    insert.bind(At(kRpm), run.rpm);
    insert.bind(At(kMinutes), run.minutes);
    insert.bind(At(kDensity), run.density);
    insert.bind(At(kTemperature), run.temperature);
    insert.bind(At(kNote), run.note);
    insert.bind(At(kVoids), 0LL);
    insert.bind(At(kReason), std::optional<std::string>());
}

void BindCorrection(SqliteStatement& insert, long long serialId, long long runNumber,
                    const rotorlog::Correction& correction)
{
    insert.bind(At(kLogSerialId), serialId);
    insert.bind(At(kRunNumber), runNumber);
    insert.bind(At(kCorrects), correction.runId);
    insert.bind(At(kAt), static_cast<long long>(correction.at.time_since_epoch().count()));
    insert.bind(At(kUser), std::string_view(correction.user));
    insert.bind(At(kRpm), correction.rpm);
    insert.bind(At(kMinutes), correction.minutes);
    insert.bind(At(kDensity), std::optional<double>());
    insert.bind(At(kTemperature), std::optional<double>());
    insert.bind(At(kNote), std::optional<std::string>());
    insert.bind(At(kVoids), correction.voids ? 1LL : 0LL);
    insert.bind(At(kReason), std::string_view(correction.reason));
}

} // namespace rotaglen::rotorstore
