#include "pgstore/FacilityRegister.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

#include "basics/CutShort.h"
#include "basics/FoldedName.h"
#include "pgstore/FacilityRotors.h"
#include "pgstore/FacilitySchema.h"
#include "pgstore/RegisterSchema.h"
#include "planner/RotorSet.h"
#include "rotorstore/PlannerRotorsOf.h"
#include "rotorstore/RegisterRows.h"
#include "rotorstore/RegisterWords.h"
#include "rotorstore/Try.h"

// The register's operations over the facility's tables, in the words and with the checks of the
// lab's file: rows are read into the same checks (RegisterRows.h), refusals come from the same
// words (RegisterWords.h). Nothing here updates or deletes a log entry.

namespace rotaglen::pgstore {

namespace {

using namespace rotorlog;
using rotorstore::At;
using rotorstore::LogRead;
using rotorstore::LogRow;
using rotorstore::RegisterEntry;
using rotorstore::RegisterRead;
using rotorstore::RegisterTable;
using rotorstore::RowValue;
using rotorstore::SerialRow;

constexpr std::string_view kNotAllowed = "42501";

// The columns kept as numbers; every other column is a text.
bool NumberColumn(std::string_view column)
{
    static const std::set<std::string_view> numbers = {
        "retired",   "serial_id",           "run_number", "corrects", "at",          "rpm",
        "minutes",   "density",             "temperature", "voids",   "rules_id",    "after_runs",
        "max_rpm",   "max_runs",            "max_years",  "after_run", "inspect_every_runs",
        "inspect_every_years"};
    return numbers.contains(column);
}

std::string Quoted(std::string_view column) { return "\"" + std::string(column) + "\""; }

// "SELECT id, <columns> FROM rotaglen.<table>", to which a caller adds its WHERE with bound values.
std::string SelectOf(const RegisterTable& table)
{
    std::string sql = "SELECT id";
    for (const std::string_view column : table.columns)
        sql += ", " + Quoted(column);
    return sql + " FROM rotaglen." + std::string(table.name);
}

std::string InsertOf(const RegisterTable& table)
{
    std::string columns, values;
    int at = 0;
    for (const std::string_view column : table.columns) {
        columns += (at == 0 ? "" : ", ") + Quoted(column);
        values += (at == 0 ? "$" : ", $") + std::to_string(at + 1);
        ++at;
    }
    return "INSERT INTO rotaglen." + std::string(table.name) + " (" + columns + ") VALUES (" + values +
           ") RETURNING id";
}

// A row of `table` as values, the id first, for the checks of RegisterRows.h.
std::vector<RowValue> ValuesOf(const Rows& rows, int row, const RegisterTable& table)
{
    std::vector<RowValue> values;
    values.push_back(RowValue::Number(std::strtod(std::string(rows.text(row, 0)).c_str(), nullptr)));
    int at = 1;
    for (const std::string_view column : table.columns) {
        if (rows.isNull(row, at))
            values.push_back(RowValue::Null());
        else if (NumberColumn(column))
            values.push_back(RowValue::Number(std::strtod(std::string(rows.text(row, at)).c_str(), nullptr)));
        else
            values.push_back(RowValue::Text(std::string(rows.text(row, at))));
        ++at;
    }
    return values;
}

// A figure in the shortest text that reads back as the same number.
std::string FigureText(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}
Parameter Figure(const std::optional<double>& value)
{
    return value ? Parameter(FigureText(*value)) : std::nullopt;
}
Parameter Count(const std::optional<long long>& value)
{
    return value ? Parameter(std::to_string(*value)) : std::nullopt;
}
Parameter Whole(long long value) { return std::to_string(value); }

long long WholeAt(const Rows& rows, int row, int column)
{
    return rows.isNull(row, column) ? 0 : std::strtoll(std::string(rows.text(row, column)).c_str(), nullptr, 10);
}

std::vector<Parameter> SerialParameters(const RegisteredRotor& rotor)
{
    const auto date = [](const std::optional<Date>& day) {
        return day ? Parameter(DateText(*day)) : std::nullopt;
    };
    return {rotor.serial,
            FoldedSerial(rotor.serial),
            rotor.model,
            date(rotor.made),
            date(rotor.bought),
            rotor.name,
            Whole(rotor.retired ? 1 : 0),
            rotor.retired ? Parameter(rotor.retiredReason) : std::nullopt};
}

std::vector<Parameter> RunParameters(long long serialId, long long runNumber, const LoggedRun& run)
{
    return {Whole(serialId), Whole(runNumber), std::nullopt, Whole(run.at.time_since_epoch().count()), run.user,
            FigureText(run.rpm), FigureText(run.minutes), Figure(run.density), Figure(run.temperature), run.note,
            Whole(0), std::nullopt};
}

std::vector<Parameter> CorrectionParameters(long long serialId, long long runNumber, const Correction& correction)
{
    return {Whole(serialId), Whole(runNumber), Whole(correction.runId),
            Whole(correction.at.time_since_epoch().count()), correction.user, Figure(correction.rpm),
            Figure(correction.minutes), std::nullopt, std::nullopt, std::nullopt, Whole(correction.voids ? 1 : 0),
            correction.reason};
}

// A read of the register: false where the store is of a format with no register yet, which reads
// as an empty one, as a lab's file from before the register does.
Outcome<bool> HasRegister(Connection& connection)
{
    TRY_ASSIGN(const int format, StoreFormat(connection));
    return format >= kFirstFacilityFormatWithRegister;
}

// A write needs the register's tables.
Status CheckRegisterWritable(Connection& connection)
{
    TRY_ASSIGN(const bool has, HasRegister(connection));
    if (!has)
        return connection.failure(Problem::StoreUnwritable,
                                  "cannot change the register: the store has no register of serials yet; store "
                                  "upgrade brings it to format " + std::to_string(kFacilityFormat));
    return Done{};
}

// The server's refusal of a role's write, in one line naming who may.
Failure WriteRefused(Connection& connection, std::string_view what, std::string_view who, const Failure& why)
{
    if (connection.lastState() == kNotAllowed)
        return connection.failure(Problem::StoreUnwritable, "cannot " + std::string(what) + ": only " +
                                                                std::string(who) + " may");
    return why;
}
constexpr std::string_view kManagers = "the facility's managers (the role rotaglen_manager)";

// The serial table's columns, then the folded name of its model, which the server's check of a run
// finds the model's rules by.
std::string SelectSerialsSql()
{
    const std::string select = SelectOf(rotorstore::SerialTable());
    const std::string from = " FROM rotaglen.serial";
    return select.substr(0, select.size() - from.size()) + ", folded_model" + from;
}

std::string InsertSerialSql()
{
    std::string sql = InsertOf(rotorstore::SerialTable());
    const std::size_t columnsEnd = sql.find(") VALUES (");
    sql.insert(columnsEnd, ", folded_model, model_max_rpm");
    const std::size_t valuesEnd = sql.find(") RETURNING");
    return sql.insert(valuesEnd, ", $" + std::to_string(rotorstore::SerialTable().columns.size() + 1) + ", $" +
                                     std::to_string(rotorstore::SerialTable().columns.size() + 2));
}

// A serial row read with the lab's checks, and left out too where its model's folded name is not
// its model's: the server would then hold it to another model's rules.
SerialRow SerialOf(const Rows& rows, int at)
{
    SerialRow row = rotorstore::SerialFromValues(ValuesOf(rows, at, rotorstore::SerialTable()));
    const int folded = static_cast<int>(rotorstore::SerialTable().columns.size()) + 1;
    if (row.rotor && (rows.isNull(at, folded) || rows.text(at, folded) != basics::FoldedName(row.rotor->model))) {
        row.leftOutReason = "serial " + std::to_string(row.id) + " \"" + row.rotor->serial +
                            "\" is left out: its folded model does not match its model";
        row.rotor.reset();
    }
    return row;
}

struct FoundSerial {
    long long id = 0;
    RegisteredRotor rotor;
};

Outcome<std::optional<FoundSerial>> FindSerial(Connection& connection, std::string_view serial, bool hold)
{
    TRY_ASSIGN(const Rows rows, connection.exec(SelectSerialsSql() + " WHERE folded_serial = $1", {FoldedSerial(serial)}));
    if (rows.count() == 0)
        return std::optional<FoundSerial>();
    SerialRow row = SerialOf(rows, 0);
    if (!row.rotor)
        return connection.failure(Problem::StoreUnreadable, "holds a serial that cannot be used: " + row.leftOutReason);
    if (hold) {
        // Held before its runs are counted: a second writer on this serial waits here for our commit.
        TRY(connection.exec(kHoldSerialSql, {Whole(row.id)}));
    }
    return std::optional<FoundSerial>(FoundSerial{row.id, std::move(*row.rotor)});
}

Outcome<FoundSerial> SerialNamed(Connection& connection, std::string_view serial, bool hold = false)
{
    TRY_ASSIGN(std::optional<FoundSerial> found, FindSerial(connection, serial, hold));
    if (!found)
        return rotorstore::NoSuchSerial(serial);
    return std::move(*found);
}

Outcome<std::optional<LifeRules>> ReadRules(Connection& connection, std::string_view where, const Parameter& key,
                                            double modelMaxRpm)
{
    TRY_ASSIGN(const Rows rows, connection.exec(SelectOf(rotorstore::RulesTable()) + " WHERE " +
                                                    std::string(where) + " = $1",
                                                {key}));
    if (rows.count() == 0)
        return std::optional<LifeRules>();
    const auto count = [&](int column) {
        return rows.isNull(0, At(column)) ? std::optional<long long>() : std::optional<long long>(WholeAt(rows, 0, At(column)));
    };
    const auto figure = [&](int column) {
        return rows.isNull(0, At(column))
                   ? std::optional<double>()
                   : std::optional<double>(std::strtod(std::string(rows.text(0, At(column))).c_str(), nullptr));
    };
    LifeRules rules{count(rotorstore::kMaxRuns), figure(rotorstore::kMaxYears), count(rotorstore::kInspectEveryRuns),
                    figure(rotorstore::kInspectEveryYears), {}};
    TRY_ASSIGN(const Rows steps, connection.exec(SelectOf(rotorstore::DerateTable()) +
                                                     " WHERE rules_id = $1 ORDER BY after_runs",
                                                 {std::string(rows.text(0, 0))}));
    for (int step = 0; step < steps.count(); ++step)
        rules.derating.push_back({WholeAt(steps, step, At(rotorstore::kAfterRuns)),
                                  std::strtod(std::string(steps.text(step, At(rotorstore::kMaxRpm))).c_str(), nullptr)});
    auto checked = CheckLifeRules(rules, modelMaxRpm);
    if (!checked)
        return connection.failure(Problem::StoreUnreadable,
                                  "holds life rules that cannot be used: " + checked.error().reason);
    return std::optional<LifeRules>(std::move(*checked));
}

struct Counted {
    LogCounts counts;
    long long lastRunNumber = 0;
};

// A serial's counts from the log's indexes, as the lab's file counts them.
Outcome<Counted> CountsOf(Connection& connection, long long serialId)
{
    Counted counted;
    TRY_ASSIGN(const Rows last, connection.exec("SELECT max(run_number) FROM rotaglen.log_entry WHERE serial_id = $1 "
                                                "AND corrects IS NULL",
                                                {Whole(serialId)}));
    counted.lastRunNumber = WholeAt(last, 0, 0);
    const std::string voidsSql =
        "SELECT count(*) FROM rotaglen.log_entry WHERE serial_id = $1 AND voids = 1 AND run_number > $2";
    TRY_ASSIGN(const Rows voids, connection.exec(voidsSql, {Whole(serialId), Whole(0)}));
    const long long voided = WholeAt(voids, 0, 0);
    TRY_ASSIGN(const Rows inspection,
               connection.exec("SELECT on_date, after_run FROM rotaglen.inspection WHERE serial_id = $1 "
                               "ORDER BY id DESC LIMIT 1",
                               {Whole(serialId)}));
    long long afterRun = 0;
    if (inspection.count() == 1) {
        const std::optional<Date> on = ParseDate(inspection.text(0, 0));
        if (!on)
            return connection.failure(Problem::StoreUnreadable,
                                      "holds an inspection that cannot be used: its day or its run is not one");
        counted.counts.lastInspection = on;
        afterRun = WholeAt(inspection, 0, 1);
    }
    long long voidedSince = voided;
    if (afterRun > 0) {
        TRY_ASSIGN(const Rows since, connection.exec(voidsSql, {Whole(serialId), Whole(afterRun)}));
        voidedSince = WholeAt(since, 0, 0);
    }
    counted.counts.runs = counted.lastRunNumber - voided;
    counted.counts.runsSinceInspection = counted.lastRunNumber - afterRun - voidedSince;
    return counted;
}

struct Worked {
    RegisterEntry entry;
    long long lastRunNumber = 0;
};

Outcome<Worked> EntryOf(Connection& connection, const FoundSerial& serial, const planner::Rotor& model, Instant now)
{
    Worked worked;
    RegisterEntry& entry = worked.entry;
    entry.rotor = serial.rotor;
    entry.model = model;
    TRY_ASSIGN(const std::optional<LifeRules> own,
               ReadRules(connection, "serial_id", Whole(serial.id), model.maxSpeedRpm));
    TRY_ASSIGN(const std::optional<LifeRules> ofModel,
               ReadRules(connection, "folded_model", basics::FoldedName(model.name), model.maxSpeedRpm));
    entry.rules = RulesInForce(ofModel, own);
    entry.ownRules = own.has_value();
    TRY_ASSIGN(const Counted counted, CountsOf(connection, serial.id));
    entry.counts = counted.counts;
    worked.lastRunNumber = counted.lastRunNumber;
    entry.status = StatusOf(StatusInputs{entry.rotor, model.maxSpeedRpm, entry.rules, entry.ownRules, entry.counts, now});
    return worked;
}

Status ReplaceRules(Connection& connection, std::string_view where, const Parameter& key, bool bySerial,
                    const LifeRules& rules)
{
    const std::string match = " WHERE " + std::string(where) + " = $1";
    TRY(connection.exec("DELETE FROM rotaglen.derate_step WHERE rules_id IN (SELECT id FROM rotaglen.life_rules" +
                            match + ")",
                        {key}));
    TRY(connection.exec("DELETE FROM rotaglen.life_rules" + match, {key}));
    if (rules.empty())
        return Done{};
    TRY_ASSIGN(const Rows inserted,
               connection.exec(InsertOf(rotorstore::RulesTable()),
                               {bySerial ? std::nullopt : key, bySerial ? key : std::nullopt, Count(rules.maxRuns),
                                Figure(rules.maxYears), Count(rules.inspectEveryRuns), Figure(rules.inspectEveryYears)}));
    const std::string rulesId(inserted.text(0, 0));
    for (const DerateStep& each : rules.derating)
        TRY(connection.exec(InsertOf(rotorstore::DerateTable()),
                            {rulesId, Whole(each.afterRuns), FigureText(each.maxRpm)}));
    return Done{};
}

} // namespace

FacilityRegister::FacilityRegister(std::string conninfo) : conninfo_(std::move(conninfo)) {}

std::string FacilityRegister::shown() const { return FacilityRotors(conninfo_).shown(); }

namespace {

Outcome<planner::Rotor> ModelNamed(const std::string& conninfo, std::string_view name)
{
    // A catalogue rotor is found without a second connection to the store: no rotor of the lab's
    // may be named as one (LoadPlannerRotorsOf finds the catalogue's first too), and a run logged
    // on a PC costs one connection, as psql's does.
    static const planner::RotorSet catalogue = planner::RotorSet::Catalogue();
    if (const planner::Rotor* rotor = catalogue.find(name).rotor)
        return *rotor;
    return rotorstore::ModelFrom(rotorstore::LoadPlannerRotorsOf(FacilityRotors(conninfo), name), name);
}

Outcome<planner::Rotor> ModelOfSerial(const std::string& conninfo, const RegisteredRotor& rotor)
{
    return rotorstore::ModelOfSerialFrom(ModelNamed(conninfo, rotor.model), rotor);
}

Outcome<RegisteredRotor> Checked(rotorlog::Checked<RegisteredRotor> checked)
{
    if (!checked)
        return rotorstore::Refused(checked.error());
    return std::move(*checked);
}

} // namespace

Outcome<RegisteredRotor> FacilityRegister::add(const RegisteredRotor& rotor)
{
    TRY_ASSIGN(RegisteredRotor checked, Checked(CheckRegisteredRotor(rotor)));
    TRY_ASSIGN(const planner::Rotor model, ModelNamed(conninfo_, checked.model));
    checked.model = model.name;
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY(connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        TRY_ASSIGN(const Rows taken, connection.exec("SELECT serial FROM rotaglen.serial WHERE folded_serial = $1",
                                                     {FoldedSerial(checked.serial)}));
        if (taken.count() > 0)
            return rotorstore::AlreadyRegistered(checked.serial, taken.text(0, 0));
        std::vector<Parameter> parameters = SerialParameters(checked);
        parameters.push_back(basics::FoldedName(checked.model));
        parameters.push_back(FigureText(model.maxSpeedRpm));
        auto inserted = connection.exec(InsertSerialSql(), parameters);
        if (!inserted) {
            // Two PCs registering one serial at once: the unique index lets one in.
            if (connection.lastState() == "23505")
                return rotorstore::AlreadyRegistered(checked.serial, checked.serial);
            return WriteRefused(connection, "register a serial", kManagers, inserted.error());
        }
        return Done{};
    }));
    return checked;
}

Status FacilityRegister::setModelRules(std::string_view model, const LifeRules& rules)
{
    TRY_ASSIGN(const planner::Rotor found, ModelNamed(conninfo_, model));
    auto checked = CheckLifeRules(rules, found.maxSpeedRpm);
    if (!checked)
        return rotorstore::Refused(checked.error());
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        auto replaced = ReplaceRules(connection, "folded_model", basics::FoldedName(found.name), false, *checked);
        if (!replaced)
            return WriteRefused(connection, "set life rules", kManagers, replaced.error());
        return Done{};
    });
}

Status FacilityRegister::setSerialRules(std::string_view serial, const LifeRules& rules)
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        TRY_ASSIGN(const FoundSerial found, SerialNamed(connection, serial));
        TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(conninfo_, found.rotor));
        auto checked = CheckLifeRules(rules, model.maxSpeedRpm);
        if (!checked)
            return rotorstore::Refused(checked.error());
        auto replaced = ReplaceRules(connection, "serial_id", Whole(found.id), true, *checked);
        if (!replaced)
            return WriteRefused(connection, "set life rules", kManagers, replaced.error());
        return Done{};
    });
}

Outcome<std::optional<LifeRules>> FacilityRegister::modelRules(std::string_view model) const
{
    TRY_ASSIGN(const planner::Rotor found, ModelNamed(conninfo_, model));
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Outcome<std::optional<LifeRules>> {
        TRY_ASSIGN(const bool has, HasRegister(connection));
        if (!has)
            return std::optional<LifeRules>();
        return ReadRules(connection, "folded_model", basics::FoldedName(found.name), found.maxSpeedRpm);
    });
}

Outcome<RegisterRead> FacilityRegister::list(Instant now) const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Outcome<RegisterRead> {
        RegisterRead read;
        TRY_ASSIGN(const bool has, HasRegister(connection));
        if (!has)
            return read;
        TRY_ASSIGN(const Rows rows, connection.exec(SelectSerialsSql() + " ORDER BY id"));
        if (rows.count() == 0)
            return read;
        const rotorstore::PlannerRotors rotors = rotorstore::LoadPlannerRotorsOf(FacilityRotors(conninfo_));
        for (int at = 0; at < rows.count(); ++at) {
            SerialRow row = SerialOf(rows, at);
            if (!row.rotor) {
                read.leftOut.push_back({row.id, row.leftOutReason});
                continue;
            }
            auto model = rotorstore::ModelFrom(rotors, row.rotor->model);
            if (!model) {
                read.leftOut.push_back({row.id, "serial " + basics::QuotedShort(row.rotor->serial) +
                                                    " is left out: its model " + model.error().reason});
                continue;
            }
            TRY_ASSIGN(Worked worked, EntryOf(connection, FoundSerial{row.id, std::move(*row.rotor)}, *model, now));
            read.entries.push_back(std::move(worked.entry));
        }
        return read;
    });
}

Outcome<RegisterEntry> FacilityRegister::show(std::string_view serial, Instant now) const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Outcome<RegisterEntry> {
        TRY_ASSIGN(const bool has, HasRegister(connection));
        if (!has)
            return rotorstore::NoSuchSerial(serial);
        TRY_ASSIGN(const FoundSerial found, SerialNamed(connection, serial));
        TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(conninfo_, found.rotor));
        TRY_ASSIGN(Worked worked, EntryOf(connection, found, model, now));
        return std::move(worked.entry);
    });
}

Status FacilityRegister::retire(std::string_view serial, std::string_view reason)
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        TRY_ASSIGN(FoundSerial found, SerialNamed(connection, serial));
        if (found.rotor.retired)
            return rotorstore::AlreadyRetired(found.rotor);
        found.rotor.retired = true;
        found.rotor.retiredReason = std::string(reason);
        TRY_ASSIGN(const RegisteredRotor checked, Checked(CheckRegisteredRotor(found.rotor)));
        auto updated = connection.exec("UPDATE rotaglen.serial SET retired = 1, retired_reason = $1 WHERE id = $2",
                                       {checked.retiredReason, Whole(found.id)});
        if (!updated)
            return WriteRefused(connection, "retire a serial", kManagers, updated.error());
        return Done{};
    });
}

Status FacilityRegister::inspected(std::string_view serial, const rotorstore::Inspection& inspection, Instant now)
{
    TRY(rotorstore::CheckInspection(inspection));
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        // Held, as a run's logging holds it, so that the inspection counts from the last run logged.
        TRY_ASSIGN(const FoundSerial found, SerialNamed(connection, serial, true));
        TRY_ASSIGN(const Counted counted, CountsOf(connection, found.id));
        TRY(rotorstore::InspectionDayRefusal(inspection.on, now, found.rotor, counted.counts.lastInspection));
        auto inserted = connection.exec(InsertOf(rotorstore::InspectionTable()),
                                        {Whole(found.id), DateText(inspection.on), Whole(counted.lastRunNumber),
                                         inspection.user, inspection.note});
        if (!inserted)
            return WriteRefused(connection, "record an inspection", kManagers, inserted.error());
        return Done{};
    });
}

Outcome<LoggedRun> FacilityRegister::log(const LoggedRun& run, Instant now)
{
    auto checkedRun = CheckRun(run);
    if (!checkedRun)
        return rotorstore::Refused(checkedRun.error());
    LoggedRun kept = *checkedRun;
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY(connection.transaction([&]() -> Status {
        TRY(CheckRegisterWritable(connection));
        // The serial's row is held from here to the commit: the count the limits are checked against
        // and the insert are one transaction, and no other PC adds a run to this serial between them.
        TRY_ASSIGN(const FoundSerial found, SerialNamed(connection, run.serial, true));
        TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(conninfo_, found.rotor));
        TRY_ASSIGN(const Worked worked, EntryOf(connection, found, model, now));
        if (auto refusal = RunRefusal(StatusInputs{worked.entry.rotor, model.maxSpeedRpm, worked.entry.rules,
                                                   worked.entry.ownRules, worked.entry.counts, now},
                                      NewRun{kept.at, kept.rpm, kept.minutes}))
            return rotorstore::Refused(*refusal);
        kept.serial = found.rotor.serial;
        auto inserted = connection.exec(InsertOf(rotorstore::LogTable()),
                                        RunParameters(found.id, worked.lastRunNumber + 1, kept));
        if (!inserted)
            return WriteRefused(connection, "log a run", "the facility's users (the role rotaglen_user)",
                                inserted.error());
        kept.id = WholeAt(*inserted, 0, 0);
        return Done{};
    }));
    return kept;
}

Outcome<Correction> FacilityRegister::correct(const Correction& correction, Instant now,
                                              std::optional<std::string>* warning)
{
    Correction withTime = correction;
    withTime.at = now;
    auto checked = CheckCorrection(withTime);
    if (!checked)
        return rotorstore::Refused(checked.error());
    Correction kept = *checked;
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    TRY(connection.transaction([&]() -> Status {
        TRY_ASSIGN(const bool has, HasRegister(connection));
        if (!has)
            return rotorstore::Refused(*CorrectionRefusal(kept.runId, std::nullopt, false));
        TRY_ASSIGN(const Rows entry, connection.exec("SELECT serial_id, run_number, corrects FROM rotaglen.log_entry "
                                                     "WHERE id = $1",
                                                     {Whole(kept.runId)}));
        std::optional<EntryKind> kind;
        long long serialId = 0, runNumber = 0;
        if (entry.count() == 1) {
            kind = entry.isNull(0, 2) ? EntryKind::Run : EntryKind::Correction;
            serialId = WholeAt(entry, 0, 0);
            runNumber = WholeAt(entry, 0, 1);
            // Held as a run's logging holds it, so that two corrections of one run are one after the other.
            TRY(connection.exec(kHoldSerialSql, {Whole(serialId)}));
        }
        bool voided = false;
        if (kind == EntryKind::Run) {
            TRY_ASSIGN(const Rows voids, connection.exec("SELECT count(*) FROM rotaglen.log_entry WHERE corrects = $1 "
                                                         "AND voids = 1",
                                                         {Whole(kept.runId)}));
            voided = WholeAt(voids, 0, 0) > 0;
        }
        if (auto refusal = CorrectionRefusal(kept.runId, kind, voided))
            return rotorstore::Refused(*refusal);
        if (kept.rpm && warning) {
            TRY_ASSIGN(const Rows rows,
                       connection.exec(SelectSerialsSql() + " WHERE id = $1", {Whole(serialId)}));
            SerialRow row = SerialOf(rows, 0);
            if (!row.rotor)
                return connection.failure(Problem::StoreUnreadable,
                                          "holds a serial that cannot be used: " + row.leftOutReason);
            const FoundSerial found{row.id, std::move(*row.rotor)};
            TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(conninfo_, found.rotor));
            TRY_ASSIGN(const Worked worked, EntryOf(connection, found, model, now));
            const double limit = MaxSpeedForRun(model.maxSpeedRpm, worked.entry.rules, runNumber);
            if (*kept.rpm > limit)
                *warning = rotorstore::AboveLimitWarning(kept.runId, found.rotor.serial, *kept.rpm, limit);
        }
        auto inserted = connection.exec(InsertOf(rotorstore::LogTable()),
                                        CorrectionParameters(serialId, runNumber, kept));
        if (!inserted)
            return WriteRefused(connection, "correct run " + std::to_string(kept.runId),
                                "the role that logged it, or a manager,", inserted.error());
        kept.id = WholeAt(*inserted, 0, 0);
        return Done{};
    }));
    return kept;
}

Status FacilityRegister::AddRows(Connection& connection, std::span<const rotorstore::TableRows> tables)
{
    bool anyRow = false;
    for (const rotorstore::TableRows& table : tables)
        anyRow = anyRow || !table.rows.empty();
    if (!anyRow)
        return Done{};
    TRY(CheckRegisterWritable(connection));
    // Held until the copy commits, so that no PC registers or logs in between and the copy mixes two registers.
    TRY(connection.exec("LOCK TABLE rotaglen.serial, rotaglen.life_rules, rotaglen.derate_step, rotaglen.inspection, "
                        "rotaglen.log_entry IN SHARE ROW EXCLUSIVE MODE"));
    for (const rotorstore::TableRows& table : tables) {
        TRY_ASSIGN(const Rows any, connection.exec("SELECT 1 FROM rotaglen." + std::string(table.table->name) +
                                                   " LIMIT 1"));
        if (any.count() > 0)
            return connection.failure(Problem::StoreUnwritable,
                                      "store copy refused: the store already holds a register of serials; copy "
                                      "only into an empty store");
    }
    if (!connection.exec("ALTER TABLE rotaglen.log_entry DISABLE TRIGGER check_entry"))
        return connection.failure(Problem::StoreUnwritable,
                                  "store copy refused: only the role that made the store may copy a register "
                                  "and its log into it");
    for (const rotorstore::TableRows& table : tables) {
        const bool serials = table.table == &rotorstore::SerialTable();
        std::string columns = "id", values = "$1";
        int at = 1;
        for (const std::string_view column : table.table->columns) {
            columns += ", " + Quoted(column);
            values += ", $" + std::to_string(++at);
        }
        if (serials) {
            columns += ", folded_model";
            values += ", $" + std::to_string(++at);
        }
        const std::string sql = "INSERT INTO rotaglen." + std::string(table.table->name) + " (" + columns +
                                ") OVERRIDING SYSTEM VALUE VALUES (" + values + ")";
        for (const std::vector<std::optional<std::string>>& row : table.rows) {
            std::vector<Parameter> parameters(row.begin(), row.end());
            if (serials)
                parameters.push_back(basics::FoldedName(row.at(At(rotorstore::kModel)).value_or("")));
            TRY(connection.exec(sql, parameters));
        }
        // The next row added takes the id after the last copied, as it would in the lab's file.
        if (!table.rows.empty())
            TRY(connection.exec("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence($1, 'id'), "
                                "(SELECT max(id) FROM rotaglen." + std::string(table.table->name) + "))",
                                {"rotaglen." + std::string(table.table->name)}));
    }
    TRY(KeepModelSpeeds(connection));
    TRY(connection.exec("ALTER TABLE rotaglen.log_entry ENABLE TRIGGER check_entry"));
    return Done{};
}

Outcome<LogRead> FacilityRegister::runs(const rotorstore::LogQuery& query) const
{
    TRY_ASSIGN(Connection connection, Connection::Open(conninfo_));
    return connection.transaction([&]() -> Outcome<LogRead> {
        LogRead read;
        TRY_ASSIGN(const bool has, HasRegister(connection));
        if (!has) {
            if (query.serial)
                return rotorstore::NoSuchSerial(*query.serial);
            return read;
        }
        std::map<long long, std::string> serials;
        {
            TRY_ASSIGN(const Rows rows, connection.exec(SelectSerialsSql() + " ORDER BY id"));
            for (int at = 0; at < rows.count(); ++at) {
                SerialRow row = SerialOf(rows, at);
                if (row.rotor)
                    serials.emplace(row.id, row.rotor->serial);
            }
        }
        std::string sql = SelectOf(rotorstore::LogTable());
        std::vector<Parameter> parameters;
        if (query.serial) {
            TRY_ASSIGN(const FoundSerial found, SerialNamed(connection, *query.serial));
            parameters.push_back(Whole(found.id));
            sql += " WHERE serial_id = $1";
        }
        TRY_ASSIGN(const Rows rows, connection.exec(sql + " ORDER BY id", parameters));
        std::set<long long> runsRead;
        for (int at = 0; at < rows.count(); ++at) {
            const long long serialId = WholeAt(rows, at, 1);
            const auto serial = serials.find(serialId);
            LogRow row = rotorstore::LogEntryFromValues(ValuesOf(rows, at, rotorstore::LogTable()),
                                                        serial == serials.end() ? std::string() : serial->second);
            if (row.leftOutReason.empty() && serial == serials.end())
                row.leftOutReason = "log entry " + std::to_string(row.id) + " is left out: it is of no registered serial";
            if (!row.leftOutReason.empty()) {
                read.leftOut.push_back({row.id, row.leftOutReason});
                continue;
            }
            if (row.run) {
                if ((query.since && row.run->at < *query.since) || (query.until && row.run->at >= *query.until))
                    continue;
                runsRead.insert(row.id);
                read.runs.push_back(std::move(*row.run));
            } else if (runsRead.contains(row.correction->runId)) {
                read.corrections.push_back(std::move(*row.correction));
            }
        }
        return read;
    });
}

} // namespace rotaglen::pgstore
