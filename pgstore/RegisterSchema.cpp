#include "pgstore/RegisterSchema.h"

#include <charconv>

#include "planner/RotorSet.h"
#include "rotorstore/Try.h"

namespace rotaglen::pgstore {

namespace {

// The server's own check of every entry added, as the owner, whoever adds it: the program or psql.
// A run is held to what the program holds it to (rotorlog::RunRefusal), counted as it counts: a
// speed and a time above 0, the model's maximum speed (kept with the serial, model_max_rpm, as the
// server cannot read the catalogue), no time in the future by the database's clock, no day before
// the rotor was made (or bought), and the life rules in force as they stood when it ran: the runs
// allowed, the years allowed, an inspection due by runs or by years, a derated speed. A day some
// years after another is worked out as the program works it out (rotorlog::YearsAfter): whole
// years by the calendar (29 February to 28 February), a fraction by the mean Gregorian year, to the
// day below.
constexpr std::string_view kCheckEntrySql = R"sql(CREATE OR REPLACE FUNCTION rotaglen.check_entry() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $body$
DECLARE
    held rotaglen.serial%ROWTYPE;
    named rotaglen.log_entry%ROWTYPE;
    rules rotaglen.life_rules%ROWTYPE;
    runs bigint;
    after bigint;
    since bigint;
    step_rpm double precision;
    run_day date;
    start_day date;
    inspected_on date;
    years_after CONSTANT text := 'SELECT ($1 + pg_catalog.make_interval(years => pg_catalog.floor($2)::integer))::date '
        '+ pg_catalog.floor(($2 - pg_catalog.floor($2)) * 365.2425::double precision)::integer';
    due date;
BEGIN
    SELECT * INTO held FROM rotaglen.serial WHERE id = NEW.serial_id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'no serial % in the register', NEW.serial_id USING ERRCODE = '23503';
    END IF;
    IF NEW.corrects IS NULL THEN
        IF held.retired <> 0 THEN
            RAISE EXCEPTION 'serial % is retired: no run is logged on it', held.serial USING ERRCODE = '23514';
        END IF;
        IF NEW.voids <> 0 OR NEW.reason IS NOT NULL THEN
            RAISE EXCEPTION 'a run is no correction' USING ERRCODE = '23514';
        END IF;
        IF NEW.run_number <> COALESCE((SELECT max(run_number) FROM rotaglen.log_entry
                                       WHERE serial_id = NEW.serial_id AND corrects IS NULL), 0) + 1 THEN
            RAISE EXCEPTION 'run % of serial % is not the next of its runs', NEW.run_number, held.serial
                USING ERRCODE = '23514';
        END IF;
        -- NaN is above every number in PostgreSQL's order, infinity below NaN only.
        IF NEW.rpm IS NULL OR NOT (NEW.rpm > 0 AND NEW.rpm < 'Infinity'::double precision) THEN
            RAISE EXCEPTION 'the speed of a run must be a number of rpm above 0' USING ERRCODE = '23514';
        END IF;
        IF NEW.minutes IS NULL OR NOT (NEW.minutes > 0 AND NEW.minutes < 'Infinity'::double precision) THEN
            RAISE EXCEPTION 'the time at speed of a run must be a number of minutes above 0' USING ERRCODE = '23514';
        END IF;
        IF held.model_max_rpm IS NULL THEN
            RAISE EXCEPTION 'the model % of serial % is no rotor of the store', held.model, held.serial
                USING ERRCODE = '23514';
        END IF;
        IF NEW.rpm > held.model_max_rpm THEN
            RAISE EXCEPTION '% rpm is above the % rpm maximum of % for serial %', NEW.rpm, held.model_max_rpm,
                held.model, held.serial USING ERRCODE = '23514';
        END IF;
        IF NEW.at > pg_catalog.floor(EXTRACT(EPOCH FROM pg_catalog.clock_timestamp())) THEN
            RAISE EXCEPTION 'the time of run % of serial % is in the future', NEW.run_number, held.serial
                USING ERRCODE = '23514';
        END IF;
        run_day := (pg_catalog.to_timestamp(NEW.at) AT TIME ZONE 'UTC')::date;
        start_day := COALESCE(held.made, held.bought)::date;
        IF run_day < start_day THEN
            RAISE EXCEPTION 'the day of run % of serial % is before the rotor was made or bought', NEW.run_number,
                held.serial USING ERRCODE = '23514';
        END IF;
        -- The rules, as the program counts them: the serial's own, else its model's.
        SELECT * INTO rules FROM rotaglen.life_rules WHERE serial_id = held.id;
        IF NOT FOUND THEN
            SELECT * INTO rules FROM rotaglen.life_rules WHERE folded_model = held.folded_model;
        END IF;
        IF FOUND THEN
            runs := NEW.run_number - 1 - (SELECT count(*) FROM rotaglen.log_entry
                                          WHERE serial_id = held.id AND voids = 1 AND run_number > 0);
            IF rules.max_runs IS NOT NULL AND runs >= rules.max_runs THEN
                RAISE EXCEPTION 'serial % is retired: it has had the % runs its rules allow', held.serial, rules.max_runs
                    USING ERRCODE = '23514';
            END IF;
            IF rules.max_years IS NOT NULL THEN
                EXECUTE years_after INTO due USING start_day, rules.max_years;
                IF run_day >= due THEN
                    RAISE EXCEPTION 'serial % is retired: its years were up on %', held.serial, due
                        USING ERRCODE = '23514';
                END IF;
            END IF;
            after := COALESCE((SELECT after_run FROM rotaglen.inspection WHERE serial_id = held.id
                               ORDER BY id DESC LIMIT 1), 0);
            since := NEW.run_number - 1 - after - (SELECT count(*) FROM rotaglen.log_entry
                                                  WHERE serial_id = held.id AND voids = 1 AND run_number > after);
            IF rules.inspect_every_runs IS NOT NULL AND since >= rules.inspect_every_runs THEN
                RAISE EXCEPTION 'serial % must be inspected before its next run', held.serial USING ERRCODE = '23514';
            END IF;
            IF rules.inspect_every_years IS NOT NULL THEN
                inspected_on := (SELECT on_date FROM rotaglen.inspection WHERE serial_id = held.id
                                 ORDER BY id DESC LIMIT 1)::date;
                EXECUTE years_after INTO due USING COALESCE(inspected_on, start_day), rules.inspect_every_years;
                IF run_day >= due THEN
                    RAISE EXCEPTION 'serial % must be inspected before its next run: an inspection was due by %',
                        held.serial, due USING ERRCODE = '23514';
                END IF;
            END IF;
            SELECT max_rpm INTO step_rpm FROM rotaglen.derate_step WHERE rules_id = rules.id AND after_runs <= runs
                ORDER BY after_runs DESC LIMIT 1;
            IF step_rpm IS NOT NULL AND NEW.rpm > step_rpm THEN
                RAISE EXCEPTION '% rpm is above the % rpm in force for serial %', NEW.rpm, step_rpm, held.serial
                    USING ERRCODE = '23514';
            END IF;
        END IF;
        RETURN NEW;
    END IF;
    SELECT * INTO named FROM rotaglen.log_entry WHERE id = NEW.corrects;
    IF named.corrects IS NOT NULL OR named.serial_id <> NEW.serial_id OR named.run_number <> NEW.run_number THEN
        RAISE EXCEPTION 'entry % is no run of serial % to correct', NEW.corrects, held.serial USING ERRCODE = '23514';
    END IF;
    IF EXISTS (SELECT 1 FROM rotaglen.log_entry WHERE corrects = NEW.corrects AND voids = 1) THEN
        RAISE EXCEPTION 'run % is void already', NEW.corrects USING ERRCODE = '23514';
    END IF;
    RETURN NEW;
END
$body$)sql";
constexpr std::string_view kCheckEntryTriggerSql =
    "CREATE OR REPLACE TRIGGER check_entry BEFORE INSERT ON rotaglen.log_entry FOR EACH ROW "
    "EXECUTE FUNCTION rotaglen.check_entry()";

// A serial of a rotor of My rotors is held to that rotor's maximum speed as it is now: edited, the
// serials of it follow; renamed or removed, they are of no rotor, and take no run until it is back.
// A catalogue rotor's name is never a rotor of My rotors, so its serials keep the speed registered.
constexpr std::string_view kKeepModelSpeedSql = R"sql(CREATE OR REPLACE FUNCTION rotaglen.keep_model_speed()
    RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = '' AS $body$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        UPDATE rotaglen.serial SET model_max_rpm = NULL WHERE folded_model = OLD.folded_name;
    END IF;
    IF TG_OP <> 'DELETE' THEN
        UPDATE rotaglen.serial SET model_max_rpm = NEW.max_speed_rpm WHERE folded_model = NEW.folded_name;
    END IF;
    RETURN NULL;
END
$body$)sql";
constexpr std::string_view kKeepModelSpeedTriggerSql =
    "CREATE OR REPLACE TRIGGER keep_model_speed AFTER INSERT OR UPDATE OR DELETE ON rotaglen.rotor FOR EACH ROW "
    "EXECUTE FUNCTION rotaglen.keep_model_speed()";

// A window polls the count of changes: a serial registered or retired, rules set, counts as a rotor
// changed does (a run or an inspection raises the log's or the inspections' last id instead).
constexpr std::string_view kCountSerialChangesSql =
    "CREATE OR REPLACE TRIGGER count_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON rotaglen.serial "
    "FOR EACH STATEMENT EXECUTE FUNCTION rotaglen.count_change()";
constexpr std::string_view kCountRulesChangesSql =
    "CREATE OR REPLACE TRIGGER count_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON rotaglen.life_rules "
    "FOR EACH STATEMENT EXECUTE FUNCTION rotaglen.count_change()";
constexpr std::string_view kCountStepChangesSql =
    "CREATE OR REPLACE TRIGGER count_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON rotaglen.derate_step "
    "FOR EACH STATEMENT EXECUTE FUNCTION rotaglen.count_change()";

constexpr std::string_view kManagerUpdatesSerialSql =
    "GRANT UPDATE (retired, retired_reason) ON rotaglen.serial TO rotaglen_manager";

// The columns and their names are the lab's file's (rotorstore/StoreSchema.cpp); "user" is written
// quoted, as PostgreSQL keeps the word for itself.
constexpr std::string_view kRegisterSql[] = {
    R"sql(CREATE TABLE rotaglen.serial (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    serial text NOT NULL,
    folded_serial text NOT NULL UNIQUE,
    model text NOT NULL,
    made text,
    bought text,
    name text,
    retired integer NOT NULL,
    retired_reason text,
    folded_model text NOT NULL,
    model_max_rpm double precision
))sql",
    R"sql(CREATE TABLE rotaglen.life_rules (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    folded_model text UNIQUE,
    serial_id bigint UNIQUE REFERENCES rotaglen.serial (id),
    max_runs bigint,
    max_years double precision,
    inspect_every_runs bigint,
    inspect_every_years double precision
))sql",
    R"sql(CREATE TABLE rotaglen.derate_step (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    rules_id bigint NOT NULL REFERENCES rotaglen.life_rules (id),
    after_runs bigint NOT NULL,
    max_rpm double precision NOT NULL,
    UNIQUE (rules_id, after_runs)
))sql",
    R"sql(CREATE TABLE rotaglen.inspection (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    serial_id bigint NOT NULL REFERENCES rotaglen.serial (id),
    on_date text NOT NULL,
    after_run bigint NOT NULL,
    "user" text NOT NULL,
    note text
))sql",
    "CREATE INDEX inspection_of_serial ON rotaglen.inspection (serial_id)",
    R"sql(CREATE TABLE rotaglen.log_entry (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    serial_id bigint NOT NULL REFERENCES rotaglen.serial (id),
    run_number bigint NOT NULL,
    corrects bigint REFERENCES rotaglen.log_entry (id),
    at bigint NOT NULL,
    "user" text NOT NULL,
    rpm double precision,
    minutes double precision,
    density double precision,
    temperature double precision,
    note text,
    voids integer NOT NULL,
    reason text,
    logged_by name NOT NULL DEFAULT CURRENT_USER
))sql",
    "CREATE UNIQUE INDEX log_run_number ON rotaglen.log_entry (serial_id, run_number) WHERE corrects IS NULL",
    "CREATE INDEX log_void ON rotaglen.log_entry (serial_id, run_number) WHERE voids = 1",
    "CREATE INDEX log_correction ON rotaglen.log_entry (corrects) WHERE corrects IS NOT NULL",
    "CREATE INDEX log_time ON rotaglen.log_entry (serial_id, at)",

    // The hold every writer of a serial's entries takes first: the program before it counts the
    // runs, the trigger before any entry is added, psql's too.
    R"sql(CREATE FUNCTION rotaglen.hold_serial(held bigint) RETURNS boolean LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = '' AS $body$
BEGIN
    PERFORM 1 FROM rotaglen.serial WHERE id = held FOR UPDATE;
    RETURN FOUND;
END
$body$)sql",
    // Who logged an entry, for the policy on corrections, which may not read the log through itself.
    R"sql(CREATE FUNCTION rotaglen.entry_logged_by(entry bigint) RETURNS name LANGUAGE sql STABLE
    SECURITY DEFINER SET search_path = '' AS $body$
    SELECT logged_by FROM rotaglen.log_entry WHERE id = entry
$body$)sql",
    kCheckEntrySql,
    kCheckEntryTriggerSql,
    // An inspection counts from the serial's last run: it is recorded under the same hold.
    R"sql(CREATE FUNCTION rotaglen.hold_inspected() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = '' AS $body$
BEGIN
    PERFORM 1 FROM rotaglen.serial WHERE id = NEW.serial_id FOR UPDATE;
    RETURN NEW;
END
$body$)sql",
    "CREATE TRIGGER hold_inspected BEFORE INSERT ON rotaglen.inspection FOR EACH ROW "
    "EXECUTE FUNCTION rotaglen.hold_inspected()",

    "ALTER TABLE rotaglen.log_entry ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY everyone_reads ON rotaglen.log_entry FOR SELECT TO rotaglen_user USING (true)",
    R"sql(CREATE POLICY own_entries ON rotaglen.log_entry FOR INSERT TO rotaglen_user WITH CHECK (
    logged_by = CURRENT_USER
    AND (corrects IS NULL OR rotaglen.entry_logged_by(corrects) = CURRENT_USER
         OR pg_catalog.pg_has_role(CURRENT_USER, 'rotaglen_manager', 'MEMBER'))))sql",

    kKeepModelSpeedSql,
    kKeepModelSpeedTriggerSql,
    kCountSerialChangesSql,
    kCountRulesChangesSql,
    kCountStepChangesSql,
    "REVOKE ALL ON FUNCTION rotaglen.hold_serial(bigint), rotaglen.entry_logged_by(bigint), "
    "rotaglen.check_entry(), rotaglen.hold_inspected(), rotaglen.keep_model_speed() FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION rotaglen.hold_serial(bigint), rotaglen.entry_logged_by(bigint) TO rotaglen_user",
    "GRANT SELECT ON rotaglen.serial, rotaglen.life_rules, rotaglen.derate_step, rotaglen.inspection, "
    "rotaglen.log_entry TO rotaglen_user",
    // Every column but logged_by, which is always the session's role.
    "GRANT INSERT (serial_id, run_number, corrects, at, \"user\", rpm, minutes, density, temperature, note, "
    "voids, reason) ON rotaglen.log_entry TO rotaglen_user",
    // A manager retires a serial, and changes nothing else of one: not the model or the folded model
    // its rules are found by, nor the model's maximum speed the server holds its runs to.
    "GRANT INSERT ON rotaglen.serial TO rotaglen_manager",
    kManagerUpdatesSerialSql,
    "GRANT INSERT, UPDATE, DELETE ON rotaglen.life_rules, rotaglen.derate_step TO rotaglen_manager",
    "GRANT INSERT ON rotaglen.inspection TO rotaglen_manager",
};

} // namespace

Status KeepModelSpeeds(Connection& connection)
{
    static const planner::RotorSet catalogue = planner::RotorSet::Catalogue();
    TRY_ASSIGN(const Rows serials,
               connection.exec("SELECT id, model, folded_model FROM rotaglen.serial WHERE model_max_rpm IS NULL"));
    for (int at = 0; at < serials.count(); ++at) {
        const std::string id(serials.text(at, 0));
        if (const planner::Rotor* rotor = catalogue.find(serials.text(at, 1)).rotor) {
            char text[32];
            const auto written = std::to_chars(text, text + sizeof text, rotor->maxSpeedRpm);
            TRY(connection.exec("UPDATE rotaglen.serial SET model_max_rpm = $1 WHERE id = $2",
                                {std::string(text, written.ptr), id}));
        } else {
            TRY(connection.exec("UPDATE rotaglen.serial SET model_max_rpm = (SELECT max_speed_rpm FROM rotaglen.rotor "
                                "WHERE folded_name = $1) WHERE id = $2",
                                {std::string(serials.text(at, 2)), id}));
        }
    }
    return Done{};
}

Status AddModelSpeeds(Connection& connection)
{
    for (const std::string_view sql :
         {std::string_view("ALTER TABLE rotaglen.serial ADD COLUMN model_max_rpm double precision"), kCheckEntrySql,
          kCheckEntryTriggerSql, kKeepModelSpeedSql, kKeepModelSpeedTriggerSql, kCountSerialChangesSql,
          kCountRulesChangesSql, kCountStepChangesSql,
          std::string_view("REVOKE UPDATE ON rotaglen.serial FROM rotaglen_manager"), kManagerUpdatesSerialSql,
          std::string_view("REVOKE ALL ON FUNCTION rotaglen.keep_model_speed() FROM PUBLIC")})
        TRY(connection.exec(sql));
    return KeepModelSpeeds(connection);
}

Status MakeRegisterTables(Connection& connection)
{
    for (const std::string_view sql : kRegisterSql)
        TRY(connection.exec(sql));
    return Done{};
}

} // namespace rotaglen::pgstore
