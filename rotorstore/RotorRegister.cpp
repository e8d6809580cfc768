#include "rotorstore/RotorRegister.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <functional>
#include <set>

#include <sqlite3.h>

#include "basics/CutShort.h"
#include "basics/FoldedName.h"
#include "planner/Conversions.h"
#include "planner/HeldRotor.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RotorSet.h"
#include "rotorstore/RegisterRows.h"
#include "rotorstore/RegisterWords.h"
#include "rotorstore/StoreFile.h"
#include "rotorstore/StoreSchema.h"
#include "rotorstore/StoreTransaction.h"
#include "rotorstore/Try.h"

// The register's operations, each in one transaction on one connection, over the rows of
// RegisterRows.h. Nothing here updates or deletes a log entry: the log is only added to.

namespace rotaglen::rotorstore {

using namespace rotorlog;

Failure Refused(const LogRefusal& refusal)
{
    return Failure{Problem::Refused, refusal.reason, std::nullopt, std::nullopt, refusal.input};
}

Failure Refused(std::string reason, LogInput input) { return Refused(LogRefusal{std::move(reason), input}); }

Failure NoSuchSerial(std::string_view serial)
{
    return Failure{Problem::NoSuchSerial,
                   "no rotor of serial " + basics::QuotedShort(serial) +
                       " in the register (serials are compared ignoring case, blanks and look-alike characters)",
                   std::nullopt, std::nullopt, LogInput::Serial};
}

// The model as the planner finds it by name: the catalogue's rotor or one of My rotors.
Outcome<planner::Rotor> ModelFrom(const PlannerRotors& rotors, std::string_view name)
{
    const planner::RotorSet::Found found = rotors.rotors.find(name);
    if (found.rotor)
        return *found.rotor;
    std::string reason = planner::RotorSet::NotFoundReason(found, basics::QuotedShort(name));
    if (rotors.storeProblem)
        reason += " (" + rotors.storeProblem->reason + ")";
    return Refused(std::move(reason), LogInput::Model);
}

Outcome<planner::Rotor> ModelOfSerialFrom(Outcome<planner::Rotor> model, const RegisteredRotor& rotor)
{
    if (model)
        return model;
    return Failure{Problem::Refused,
                   "the model of serial " + basics::QuotedShort(rotor.serial) + ", " + basics::QuotedShort(rotor.model) +
                       ", is no rotor the planner knows now (" + model.error().reason +
                       "): add it to My rotors again under that name",
                   std::nullopt, std::nullopt, LogInput::Model};
}

Failure AlreadyRegistered(std::string_view serial, std::string_view held)
{
    return Refused("serial " + basics::QuotedShort(serial) + " is already registered" +
                       (held.empty() || held == serial ? "" : " as " + basics::QuotedShort(held)) +
                       " (serials are compared ignoring case, blanks and look-alike characters)",
                   LogInput::Serial);
}

Failure AlreadyRetired(const RegisteredRotor& rotor)
{
    return Refused("serial " + basics::QuotedShort(rotor.serial) + " is retired already (" + rotor.retiredReason + ")",
                   LogInput::Serial);
}

Status CheckInspection(const Inspection& inspection)
{
    if (auto refusal = TextRefusal("the user", inspection.user, kMaxShortText))
        return Refused(*refusal, LogInput::User);
    if (inspection.user.empty())
        return Refused("give who inspected it", LogInput::User);
    if (inspection.note) {
        if (auto refusal = TextRefusal("the note", *inspection.note, kMaxLongText))
            return Refused(*refusal, LogInput::Note);
    }
    return Done{};
}

Status InspectionDayRefusal(Date on, Instant now, const RegisteredRotor& rotor, const std::optional<Date>& last)
{
    if (on > DayOf(now))
        return Refused("the inspection's day, " + DateText(on) + ", is in the future", LogInput::At);
    if (on < StartDate(rotor))
        return Refused("the inspection's day, " + DateText(on) + ", is before the rotor was " +
                           std::string(StartWord(rotor)) + " (" + DateText(StartDate(rotor)) + ")",
                       LogInput::At);
    if (last && on < *last)
        return Refused("the inspection's day, " + DateText(on) + ", is before the last inspection (" +
                           DateText(*last) + ")",
                       LogInput::At);
    return Done{};
}

std::string AboveLimitWarning(long long runId, std::string_view serial, double rpm, double limit)
{
    return "run " + std::to_string(runId) + " of serial " + std::string(serial) + " is now at " + RpmText(rpm) +
           " rpm, above the " + RpmText(limit) +
           " rpm in force for it: tell the safety officer, and have the rotor inspected as its "
           "manual asks after a run above its limit";
}

namespace {

constexpr int kFirstFormatWithRegister = 4;

bool HasRegister(const std::optional<Contents>& contents)
{
    return contents && !contents->empty && contents->format >= kFirstFormatWithRegister;
}

Outcome<planner::Rotor> ModelNamed(const std::filesystem::path& path, std::string_view name)
{
    return ModelFrom(LoadPlannerRotorsFor(RotorStore(path), name), name);
}

// A registered serial's model, which may since have gone from My rotors or been renamed there: the
// serial's entry is kept, and the user is told which serial and model the store no longer matches.
Outcome<planner::Rotor> ModelOfSerial(const std::filesystem::path& path, const RegisteredRotor& rotor)
{
    return ModelOfSerialFrom(ModelNamed(path, rotor.model), rotor);
}

// Runs a statement to its one row and gives its first column as a whole number (0 for NULL).
Outcome<long long> Number(StoreFile& file, SqliteStatement& statement)
{
    const int code = statement.step();
    TRY(file.gotRow(code));
    return statement.isNull(0) ? 0LL : statement.integer(0);
}

struct FoundSerial {
    long long id = 0;
    RegisteredRotor rotor;
};

Outcome<std::optional<FoundSerial>> FindSerial(StoreFile& file, std::string_view serial)
{
    SqliteStatement select(file.handle(), SelectSql(SerialTable()) + " WHERE folded_serial = ?1");
    select.bind(1, std::string_view(FoldedSerial(serial)));
    const int code = select.step();
    if (code != SQLITE_ROW) {
        TRY(file.finished(code));
        return std::optional<FoundSerial>();
    }
    SerialRow row = ReadSerial(select);
    if (!row.rotor)
        return Trouble(file.path(), "holds a serial that cannot be used: " + row.leftOutReason);
    return std::optional<FoundSerial>(FoundSerial{row.id, std::move(*row.rotor)});
}

Outcome<FoundSerial> SerialNamed(StoreFile& file, std::string_view serial)
{
    TRY_ASSIGN(std::optional<FoundSerial> found, FindSerial(file, serial));
    if (!found)
        return NoSuchSerial(serial);
    return std::move(*found);
}

// The rules of one row of life_rules, found by the column and value given, checked as typed in.
Outcome<std::optional<LifeRules>> ReadRules(StoreFile& file, std::string_view where, long long id,
                                            std::string_view folded, double modelMaxRpm)
{
    SqliteStatement select(file.handle(), SelectSql(RulesTable()) + " WHERE " + std::string(where) + " = ?1");
    if (folded.empty())
        select.bind(1, id);
    else
        select.bind(1, folded);
    const int code = select.step();
    if (code != SQLITE_ROW) {
        TRY(file.finished(code));
        return std::optional<LifeRules>();
    }
    const auto count = [&](int column) {
        return select.isNull(At(column)) ? std::optional<long long>() : std::optional<long long>(select.integer(At(column)));
    };
    const auto figure = [&](int column) { return select.optionalReal(At(column)); };
    for (const int column : {kMaxRuns, kMaxYears, kInspectEveryRuns, kInspectEveryYears}) {
        if (!select.isNull(At(column)) && !select.isNumber(At(column)))
            return Trouble(file.path(), "holds life rules that cannot be used: a rule is not a number");
    }
    LifeRules rules{count(kMaxRuns), figure(kMaxYears), count(kInspectEveryRuns), figure(kInspectEveryYears), {}};
    const long long rulesId = select.integer(0);
    SqliteStatement steps(file.handle(), SelectSql(DerateTable()) + " WHERE rules_id = ?1 ORDER BY after_runs");
    steps.bind(1, rulesId);
    int stepCode = SQLITE_OK;
    while ((stepCode = steps.step()) == SQLITE_ROW) {
        if (!steps.isNumber(At(kAfterRuns)) || !steps.isNumber(At(kMaxRpm)))
            return Trouble(file.path(), "holds life rules that cannot be used: a lower speed is not a number");
        rules.derating.push_back({steps.integer(At(kAfterRuns)), steps.real(At(kMaxRpm))});
    }
    TRY(file.finished(stepCode));
    auto checked = CheckLifeRules(rules, modelMaxRpm);
    if (!checked)
        return Trouble(file.path(), "holds life rules that cannot be used: " + checked.error().reason);
    return std::optional<LifeRules>(std::move(*checked));
}

struct Counted {
    LogCounts counts;
    long long lastRunNumber = 0;
};

Outcome<Counted> CountsOf(StoreFile& file, long long serialId)
{
    Counted counted;
    SqliteStatement last(file.handle(), kLastRunNumberSql);
    last.bind(1, serialId);
    TRY_ASSIGN(counted.lastRunNumber, Number(file, last));
    SqliteStatement voids(file.handle(), kVoidsAfterSql);
    voids.bind(1, serialId);
    voids.bind(2, 0LL);
    TRY_ASSIGN(const long long voided, Number(file, voids));
    long long afterRun = 0;
    SqliteStatement inspection(file.handle(), kLastInspectionSql);
    inspection.bind(1, serialId);
    if (const int code = inspection.step(); code == SQLITE_ROW) {
        const std::optional<Date> on =
            inspection.isText(0) ? ParseDate(inspection.text(0)) : std::optional<Date>();
        if (!on || !inspection.isNumber(1))
            return Trouble(file.path(), "holds an inspection that cannot be used: its day or its run is not one");
        counted.counts.lastInspection = on;
        afterRun = inspection.integer(1);
    } else {
        TRY(file.finished(code));
    }
    long long voidedSince = voided;
    if (afterRun > 0) {
        voids.reset();
        voids.bind(1, serialId);
        voids.bind(2, afterRun);
        TRY_ASSIGN(voidedSince, Number(file, voids));
    }
    counted.counts.runs = counted.lastRunNumber - voided;
    counted.counts.runsSinceInspection = counted.lastRunNumber - afterRun - voidedSince;
    return counted;
}

struct Worked {
    RegisterEntry entry;
    long long lastRunNumber = 0;
};

Outcome<Worked> EntryOf(StoreFile& file, const FoundSerial& serial, const planner::Rotor& model, Instant now)
{
    Worked worked;
    RegisterEntry& entry = worked.entry;
    entry.rotor = serial.rotor;
    entry.model = model;
    TRY_ASSIGN(const std::optional<LifeRules> own, ReadRules(file, "serial_id", serial.id, {}, model.maxSpeedRpm));
    TRY_ASSIGN(const std::optional<LifeRules> ofModel,
               ReadRules(file, "folded_model", 0, basics::FoldedName(model.name), model.maxSpeedRpm));
    entry.rules = RulesInForce(ofModel, own);
    entry.ownRules = own.has_value();
    TRY_ASSIGN(const Counted counted, CountsOf(file, serial.id));
    entry.counts = counted.counts;
    worked.lastRunNumber = counted.lastRunNumber;
    entry.status = StatusOf(StatusInputs{entry.rotor, model.maxSpeedRpm, entry.rules, entry.ownRules, entry.counts, now});
    return worked;
}

StatusInputs InputsOf(const RegisterEntry& entry, Instant now)
{
    return StatusInputs{entry.rotor, entry.model.maxSpeedRpm, entry.rules, entry.ownRules, entry.counts, now};
}

// The rules of one model or one serial replaced: the row and its steps removed, and the new ones
// added where any rule is given.
Status ReplaceRules(StoreFile& file, std::string_view where, long long id, const std::string& folded,
                    const LifeRules& rules)
{
    const bool bySerial = folded.empty();
    const std::string match = " WHERE " + std::string(where) + " = ?1";
    const auto bindKey = [&](SqliteStatement& statement) {
        if (bySerial)
            statement.bind(1, id);
        else
            statement.bind(1, std::string_view(folded));
    };
    SqliteStatement steps(file.handle(), "DELETE FROM derate_step WHERE rules_id IN (SELECT id FROM life_rules" +
                                             match + ")");
    bindKey(steps);
    TRY(file.finished(steps.step()));
    SqliteStatement erase(file.handle(), "DELETE FROM life_rules" + match);
    bindKey(erase);
    TRY(file.finished(erase.step()));
    if (rules.empty())
        return Done{};
    SqliteStatement insert(file.handle(), InsertSql(RulesTable()));
    insert.bind(At(kFoldedModel), bySerial ? std::optional<std::string>() : std::optional<std::string>(folded));
    if (bySerial)
        insert.bind(At(kRulesSerialId), id);
    else
        insert.bind(At(kRulesSerialId), std::optional<double>());
    const auto count = [](const std::optional<long long>& n) {
        return n ? std::optional<double>(static_cast<double>(*n)) : std::optional<double>();
    };
    insert.bind(At(kMaxRuns), count(rules.maxRuns));
    insert.bind(At(kMaxYears), rules.maxYears);
    insert.bind(At(kInspectEveryRuns), count(rules.inspectEveryRuns));
    insert.bind(At(kInspectEveryYears), rules.inspectEveryYears);
    TRY(file.finished(insert.step()));
    const long long rulesId = sqlite3_last_insert_rowid(file.handle());
    SqliteStatement step(file.handle(), InsertSql(DerateTable()));
    for (const DerateStep& each : rules.derating) {
        step.reset();
        step.bind(At(kRulesId), rulesId);
        step.bind(At(kAfterRuns), each.afterRuns);
        step.bind(At(kMaxRpm), each.maxRpm);
        TRY(file.finished(step.step()));
    }
    return Done{};
}

Outcome<RegisteredRotor> Checked(Checked<RegisteredRotor> checked)
{
    if (!checked)
        return Refused(checked.error());
    return std::move(*checked);
}

// The model of a registered serial, found by whoever calls: a call of its own reads My rotors
// afresh, a whole log imported reads them once.
using ModelOfSerialFn = std::function<Outcome<planner::Rotor>(const RegisteredRotor&)>;

Status AddSerialTo(StoreFile& file, const RegisteredRotor& checked)
{
    SqliteStatement taken(file.handle(), SelectSql(SerialTable()) + " WHERE folded_serial = ?1");
    taken.bind(1, std::string_view(FoldedSerial(checked.serial)));
    if (const int code = taken.step(); code == SQLITE_ROW) {
        return AlreadyRegistered(checked.serial,
                                 taken.isText(At(kSerialText)) ? taken.text(At(kSerialText)) : std::string());
    } else {
        TRY(file.finished(code));
    }
    SqliteStatement insert(file.handle(), InsertSql(SerialTable()));
    BindSerial(insert, checked);
    return file.finished(insert.step());
}

Status RetireIn(StoreFile& file, std::string_view serial, std::string_view reason)
{
    TRY_ASSIGN(FoundSerial found, SerialNamed(file, serial));
    if (found.rotor.retired)
        return AlreadyRetired(found.rotor);
    found.rotor.retired = true;
    found.rotor.retiredReason = std::string(reason);
    TRY_ASSIGN(const RegisteredRotor checked, Checked(CheckRegisteredRotor(found.rotor)));
    SqliteStatement update(file.handle(), "UPDATE serial SET retired = 1, retired_reason = ?1 WHERE id = ?2");
    update.bind(1, std::string_view(checked.retiredReason));
    update.bind(2, found.id);
    return file.finished(update.step());
}

// `checked` has passed CheckInspection.
Status InspectedIn(StoreFile& file, std::string_view serial, const Inspection& checked, Instant now)
{
    TRY_ASSIGN(const FoundSerial found, SerialNamed(file, serial));
    TRY_ASSIGN(const Counted counted, CountsOf(file, found.id));
    TRY(InspectionDayRefusal(checked.on, now, found.rotor, counted.counts.lastInspection));
    SqliteStatement insert(file.handle(), InsertSql(InspectionTable()));
    insert.bind(At(kInspectedSerialId), found.id);
    insert.bind(At(kOnDate), std::string_view(DateText(checked.on)));
    insert.bind(At(kAfterRun), counted.lastRunNumber);
    insert.bind(At(kInspectedBy), std::string_view(checked.user));
    insert.bind(At(kInspectionNote), checked.note);
    return file.finished(insert.step());
}

// `kept` has passed CheckRun; its number in the log is set once it is inserted. The count the
// limits are checked against and the insert are in the caller's one transaction, begun IMMEDIATE:
// no other writer can add a run between them.
Status LogIn(StoreFile& file, const ModelOfSerialFn& modelOf, LoggedRun& kept, Instant now)
{
    TRY_ASSIGN(const FoundSerial found, SerialNamed(file, kept.serial));
    TRY_ASSIGN(const planner::Rotor model, modelOf(found.rotor));
    TRY_ASSIGN(const Worked worked, EntryOf(file, found, model, now));
    if (auto refusal = RunRefusal(InputsOf(worked.entry, now), NewRun{kept.at, kept.rpm, kept.minutes}))
        return Refused(*refusal);
    kept.serial = found.rotor.serial;
    SqliteStatement insert(file.handle(), InsertSql(LogTable()));
    BindRun(insert, found.id, worked.lastRunNumber + 1, kept);
    TRY(file.finished(insert.step()));
    kept.id = sqlite3_last_insert_rowid(file.handle());
    return Done{};
}

// `kept` has passed CheckCorrection; its number in the log is set once it is inserted.
Status CorrectIn(StoreFile& file, const ModelOfSerialFn& modelOf, Correction& kept, Instant now,
                 std::optional<std::string>* warning)
{
    SqliteStatement entry(file.handle(), kEntryByIdSql);
    entry.bind(1, kept.runId);
    std::optional<EntryKind> kind;
    long long serialId = 0, runNumber = 0;
    if (const int code = entry.step(); code == SQLITE_ROW) {
        kind = entry.isNull(2) ? EntryKind::Run : EntryKind::Correction;
        serialId = entry.integer(0);
        runNumber = entry.integer(1);
    } else {
        TRY(file.finished(code));
    }
    bool voided = false;
    if (kind == EntryKind::Run) {
        SqliteStatement voids(file.handle(), kVoidOfRunSql);
        voids.bind(1, kept.runId);
        TRY_ASSIGN(const long long count, Number(file, voids));
        voided = count > 0;
    }
    if (auto refusal = CorrectionRefusal(kept.runId, kind, voided))
        return Refused(*refusal);
    if (kept.rpm && warning) {
        // Against the limit the rules set for that run, as they stand now.
        SqliteStatement select(file.handle(), SelectSql(SerialTable()) + " WHERE id = ?1");
        select.bind(1, serialId);
        TRY(file.gotRow(select.step()));
        SerialRow row = ReadSerial(select);
        if (!row.rotor)
            return Trouble(file.path(), "holds a serial that cannot be used: " + row.leftOutReason);
        const FoundSerial found{row.id, std::move(*row.rotor)};
        TRY_ASSIGN(const planner::Rotor model, modelOf(found.rotor));
        TRY_ASSIGN(const Worked worked, EntryOf(file, found, model, now));
        const double limit = MaxSpeedForRun(model.maxSpeedRpm, worked.entry.rules, runNumber);
        if (*kept.rpm > limit)
            *warning = AboveLimitWarning(kept.runId, found.rotor.serial, *kept.rpm, limit);
    }
    SqliteStatement insert(file.handle(), InsertSql(LogTable()));
    BindCorrection(insert, serialId, runNumber, kept);
    TRY(file.finished(insert.step()));
    kept.id = sqlite3_last_insert_rowid(file.handle());
    return Done{};
}

} // namespace

Outcome<planner::Rotor> SerialRotor(const RegisterEntry& entry)
{
    const std::string serial = "serial " + entry.rotor.serial;
    if (entry.status.retired)
        return Refused(serial + " is retired: " + entry.status.retiredBecause + "; no run can be planned on it",
                       LogInput::Serial);
    // Held to the speed in force as the window holds it, its RCF at R max rounded as the planner
    // rounds every RCF, so that the derated speed itself is allowed.
    planner::Rotor rotor = planner::HeldTo(entry.model, entry.status.maxSpeedInForce);
    rotor.name = entry.model.name + " " + serial;
    return rotor;
}

RotorRegister::RotorRegister(std::filesystem::path file) : file_(std::move(file)) {}

Outcome<RegisteredRotor> RotorRegister::add(const RegisteredRotor& rotor)
{
    TRY_ASSIGN(RegisteredRotor checked, Checked(CheckRegisteredRotor(rotor)));
    TRY_ASSIGN(const planner::Rotor model, ModelNamed(file_, checked.model));
    checked.model = model.name;
    TRY(Write(file_, [&](StoreFile& file) { return AddSerialTo(file, checked); }));
    return checked;
}

Status RotorRegister::setModelRules(std::string_view model, const LifeRules& rules)
{
    TRY_ASSIGN(const planner::Rotor found, ModelNamed(file_, model));
    auto checked = CheckLifeRules(rules, found.maxSpeedRpm);
    if (!checked)
        return Refused(checked.error());
    return Write(file_, [&](StoreFile& file) {
        return ReplaceRules(file, "folded_model", 0, basics::FoldedName(found.name), *checked);
    });
}

Status RotorRegister::setSerialRules(std::string_view serial, const LifeRules& rules)
{
    // No serial is in a store that does not exist; do not create one to find that out.
    if (!Exists(file_))
        return NoSuchSerial(serial);
    return Write(file_, [&](StoreFile& file) -> Status {
        TRY_ASSIGN(const FoundSerial found, SerialNamed(file, serial));
        TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(file_, found.rotor));
        auto checked = CheckLifeRules(rules, model.maxSpeedRpm);
        if (!checked)
            return Refused(checked.error());
        return ReplaceRules(file, "serial_id", found.id, {}, *checked);
    });
}

Outcome<std::optional<LifeRules>> RotorRegister::modelRules(std::string_view model) const
{
    TRY_ASSIGN(const planner::Rotor found, ModelNamed(file_, model));
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    if (!HasRegister(contents))
        return std::optional<LifeRules>();
    return ReadRules(file, "folded_model", 0, basics::FoldedName(found.name), found.maxSpeedRpm);
}

Outcome<std::vector<std::pair<std::string, LifeRules>>> RotorRegister::everyModelsRules() const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    std::vector<std::pair<std::string, LifeRules>> every;
    if (!HasRegister(contents))
        return every;
    std::vector<std::string> folded;
    {
        SqliteStatement select(file.handle(), kRuledModelsSql);
        int code = SQLITE_OK;
        while ((code = select.step()) == SQLITE_ROW)
            if (select.isText(0))
                folded.push_back(select.text(0));
        TRY(file.finished(code));
    }
    for (const std::string& name : folded) {
        const Outcome<planner::Rotor> model = ModelNamed(file_, name);
        if (!model)
            continue;
        TRY_ASSIGN(const std::optional<LifeRules> rules,
                   ReadRules(file, "folded_model", 0, name, model.value().maxSpeedRpm));
        if (rules)
            every.emplace_back(model.value().name, *rules);
    }
    return every;
}

Outcome<RegisterRead> RotorRegister::list(Instant now) const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    RegisterRead read;
    if (!HasRegister(contents))
        return read;
    const PlannerRotors rotors = LoadPlannerRotors(RotorStore(file_));
    SqliteStatement select(file.handle(), SelectSql(SerialTable()) + " ORDER BY id");
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        SerialRow row = ReadSerial(select);
        if (!row.rotor) {
            read.leftOut.push_back({row.id, row.leftOutReason});
            continue;
        }
        auto model = ModelFrom(rotors, row.rotor->model);
        if (!model) {
            read.leftOut.push_back({row.id, "serial " + basics::QuotedShort(row.rotor->serial) +
                                                " is left out: its model " + model.error().reason});
            continue;
        }
        TRY_ASSIGN(Worked worked, EntryOf(file, FoundSerial{row.id, std::move(*row.rotor)}, *model, now));
        read.entries.push_back(std::move(worked.entry));
    }
    TRY(file.finished(code));
    return read;
}

Outcome<RegisterEntry> RotorRegister::show(std::string_view serial, Instant now) const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    if (!HasRegister(contents))
        return NoSuchSerial(serial);
    TRY_ASSIGN(const FoundSerial found, SerialNamed(file, serial));
    TRY_ASSIGN(const planner::Rotor model, ModelOfSerial(file_, found.rotor));
    TRY_ASSIGN(Worked worked, EntryOf(file, found, model, now));
    return std::move(worked.entry);
}

Status RotorRegister::retire(std::string_view serial, std::string_view reason)
{
    if (!Exists(file_))
        return NoSuchSerial(serial);
    return Write(file_, [&](StoreFile& file) { return RetireIn(file, serial, reason); });
}

Status RotorRegister::inspected(std::string_view serial, const Inspection& inspection, Instant now)
{
    if (!Exists(file_))
        return NoSuchSerial(serial);
    TRY(CheckInspection(inspection));
    return Write(file_, [&](StoreFile& file) { return InspectedIn(file, serial, inspection, now); });
}

Outcome<LoggedRun> RotorRegister::log(const LoggedRun& run, Instant now)
{
    auto checkedRun = CheckRun(run);
    if (!checkedRun)
        return Refused(checkedRun.error());
    LoggedRun kept = *checkedRun;
    if (!Exists(file_))
        return NoSuchSerial(run.serial);
    const auto modelOf = [&](const RegisteredRotor& rotor) { return ModelOfSerial(file_, rotor); };
    TRY(Write(file_, [&](StoreFile& file) { return LogIn(file, modelOf, kept, now); }));
    return kept;
}

Outcome<Correction> RotorRegister::correct(const Correction& correction, Instant now,
                                           std::optional<std::string>* warning)
{
    Correction withTime = correction;
    withTime.at = now;
    auto checked = CheckCorrection(withTime);
    if (!checked)
        return Refused(checked.error());
    Correction kept = *checked;
    if (!Exists(file_))
        return Refused(*CorrectionRefusal(kept.runId, std::nullopt, false));
    const auto modelOf = [&](const RegisteredRotor& rotor) { return ModelOfSerial(file_, rotor); };
    TRY(Write(file_, [&](StoreFile& file) { return CorrectIn(file, modelOf, kept, now, warning); }));
    return kept;
}

basics::Result<std::vector<std::string>, ImportRefusal> RotorRegister::importLog(std::span<const LogEntry> entries,
                                                                                 Instant now)
{
    // My rotors are read once, before the transaction: no entry of a log changes them.
    const PlannerRotors rotors = LoadPlannerRotors(RotorStore(file_));
    const ModelOfSerialFn modelOf = [&](const RegisteredRotor& rotor) {
        return ModelOfSerialFrom(ModelFrom(rotors, rotor.model), rotor);
    };
    std::vector<std::string> warnings;
    std::optional<std::size_t> refusedAt;
    const auto numbered = [&](StoreFile& file, long long given) -> Status {
        // An empty log numbers its entries 1, 2, ... as they come, which are the numbers given.
        if (sqlite3_last_insert_rowid(file.handle()) != given)
            return Trouble(file.path(), "did not give log entry " + std::to_string(given) + " its number");
        return Done{};
    };
    const auto one = [&](StoreFile& file, const LogEntry& entry) -> Status {
        if (const auto* rotor = std::get_if<RegisteredRotor>(&entry)) {
            TRY_ASSIGN(RegisteredRotor checked, Checked(CheckRegisteredRotor(*rotor)));
            TRY_ASSIGN(const planner::Rotor model, ModelFrom(rotors, checked.model));
            checked.model = model.name;
            return AddSerialTo(file, checked);
        }
        if (const auto* rules = std::get_if<RulesEntry>(&entry)) {
            if (!rules->serial.empty()) {
                TRY_ASSIGN(const FoundSerial found, SerialNamed(file, rules->serial));
                TRY_ASSIGN(const planner::Rotor model, modelOf(found.rotor));
                auto checked = CheckLifeRules(rules->rules, model.maxSpeedRpm);
                if (!checked)
                    return Refused(checked.error());
                return ReplaceRules(file, "serial_id", found.id, {}, *checked);
            }
            TRY_ASSIGN(const planner::Rotor model, ModelFrom(rotors, rules->model));
            auto checked = CheckLifeRules(rules->rules, model.maxSpeedRpm);
            if (!checked)
                return Refused(checked.error());
            return ReplaceRules(file, "folded_model", 0, basics::FoldedName(model.name), *checked);
        }
        if (const auto* run = std::get_if<LoggedRun>(&entry)) {
            auto checked = CheckRun(*run);
            if (!checked)
                return Refused(checked.error());
            LoggedRun kept = *checked;
            TRY(LogIn(file, modelOf, kept, now));
            return numbered(file, run->id);
        }
        if (const auto* correction = std::get_if<Correction>(&entry)) {
            auto checked = CheckCorrection(*correction);
            if (!checked)
                return Refused(checked.error());
            if (checked->at > now)
                return Refused("the correction's time, " + TimeText(checked->at, std::chrono::seconds(0)) +
                                   ", is in the future",
                               LogInput::At);
            Correction kept = *checked;
            std::optional<std::string> warning;
            TRY(CorrectIn(file, modelOf, kept, now, &warning));
            if (warning)
                warnings.push_back(*warning);
            return numbered(file, correction->id);
        }
        if (const auto* inspection = std::get_if<InspectionEntry>(&entry)) {
            TRY(CheckInspection(inspection->inspection));
            return InspectedIn(file, inspection->serial, inspection->inspection, now);
        }
        const auto& retirement = std::get<RetirementEntry>(entry);
        return RetireIn(file, retirement.serial, retirement.reason);
    };
    const bool existed = Exists(file_);
    const Status written = Write(file_, [&](StoreFile& file) -> Status {
        for (const std::string_view table : {"serial", "life_rules", "inspection", "log_entry"}) {
            SqliteStatement count(file.handle(), "SELECT EXISTS (SELECT 1 FROM " + std::string(table) + ")");
            TRY_ASSIGN(const long long held, Number(file, count));
            if (held != 0)
                return Refused(file.path().string() + " holds a register or a log already: a whole log is imported "
                                                      "only into a store with no serial, rule or run yet",
                               LogInput::None);
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            refusedAt = i;
            TRY(one(file, entries[i]));
        }
        refusedAt.reset();
        return Done{};
    });
    if (!written) {
        // Nothing written is no file either, where there was none: opening it made an empty one.
        std::error_code ignored;
        if (!existed && std::filesystem::file_size(file_, ignored) == 0)
            std::filesystem::remove(file_, ignored);
        return ImportRefusal{refusedAt, written.error()};
    }
    return warnings;
}

Outcome<LogRead> RotorRegister::runs(const LogQuery& query) const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    LogRead read;
    if (!HasRegister(contents)) {
        if (query.serial)
            return NoSuchSerial(*query.serial);
        return read;
    }
    std::map<long long, std::string> serials;
    {
        SqliteStatement select(file.handle(), SelectSql(SerialTable()) + " ORDER BY id");
        int code = SQLITE_OK;
        while ((code = select.step()) == SQLITE_ROW) {
            SerialRow row = ReadSerial(select);
            if (row.rotor)
                serials.emplace(row.id, row.rotor->serial);
        }
        TRY(file.finished(code));
    }
    std::string sql = SelectSql(LogTable());
    std::optional<long long> onlySerial;
    if (query.serial) {
        TRY_ASSIGN(const FoundSerial found, SerialNamed(file, *query.serial));
        onlySerial = found.id;
        sql += " WHERE serial_id = ?1";
    }
    SqliteStatement select(file.handle(), sql + " ORDER BY id");
    if (onlySerial)
        select.bind(1, *onlySerial);
    std::set<long long> runsRead;
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        const long long serialId = select.isNumber(1) ? select.integer(1) : 0;
        const auto serial = serials.find(serialId);
        LogRow row = ReadLogEntry(select, serial == serials.end() ? std::string() : serial->second);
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
    TRY(file.finished(code));
    return read;
}

Outcome<std::vector<RecordedInspection>> RotorRegister::inspections() const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    std::vector<RecordedInspection> read;
    if (!HasRegister(contents))
        return read;
    std::map<long long, std::string> serials;
    {
        SqliteStatement select(file.handle(), SelectSql(SerialTable()) + " ORDER BY id");
        int code = SQLITE_OK;
        while ((code = select.step()) == SQLITE_ROW) {
            SerialRow row = ReadSerial(select);
            if (row.rotor)
                serials.emplace(row.id, row.rotor->serial);
        }
        TRY(file.finished(code));
    }
    SqliteStatement select(file.handle(), kInspectionsSql);
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        const auto serial = serials.find(select.isNumber(0) ? select.integer(0) : 0);
        // An inspection of a serial left out of the register is left out with it.
        if (serial == serials.end())
            continue;
        const std::optional<Date> on = select.isText(1) ? ParseDate(select.text(1)) : std::optional<Date>();
        if (!on || !select.isNumber(2) || !select.isText(3))
            return Trouble(file.path(), "holds an inspection that cannot be used: its day, its run or its user is "
                                        "not one");
        RecordedInspection recorded{serial->second, select.integer(2), Inspection{*on, select.text(3), std::nullopt}};
        if (select.isText(4))
            recorded.inspection.note = select.text(4);
        read.push_back(std::move(recorded));
    }
    TRY(file.finished(code));
    return read;
}

} // namespace rotaglen::rotorstore

namespace rotaglen::rotorstore {

Outcome<std::vector<TableRows>> RotorRegister::everyRow() const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    std::vector<TableRows> all;
    for (const RegisterTable* table : RegisterTables()) {
        TableRows& rows = all.emplace_back();
        rows.table = table;
        if (!HasRegister(contents))
            continue;
        SqliteStatement select(file.handle(), SelectSql(*table) + " ORDER BY id");
        int code = SQLITE_OK;
        while ((code = select.step()) == SQLITE_ROW) {
            std::vector<std::optional<std::string>>& values = rows.rows.emplace_back();
            for (int column = 0; column < select.columnCount(); ++column) {
                if (select.isNull(column)) {
                    values.emplace_back();
                } else if (select.isInteger(column)) {
                    values.emplace_back(std::to_string(select.integer(column)));
                } else if (select.isNumber(column)) {
                    // SQLite's own text of a REAL keeps 15 digits, which would change a figure.
                    char text[32];
                    const auto written = std::to_chars(text, text + sizeof text, select.real(column));
                    values.emplace_back(std::string(text, written.ptr));
                } else {
                    values.emplace_back(select.text(column));
                }
            }
        }
        TRY(file.finished(code));
    }
    return all;
}

} // namespace rotaglen::rotorstore
