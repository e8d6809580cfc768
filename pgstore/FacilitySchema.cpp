#include "pgstore/FacilitySchema.h"

#include <type_traits>
#include <variant>

#include "pgstore/RegisterSchema.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/Try.h"

namespace rotaglen::pgstore {

namespace {

using rotorstore::MyRotor;
using rotorstore::RotorColumn;

// Two programs running init at once on one database wait for each other here, so that the second
// finds the store the first made. The number is Rotaglen's own ("RtgF").
constexpr std::string_view kInitLock = "SELECT pg_catalog.pg_advisory_xact_lock(1383360326)";

// PostgreSQL's SQLSTATEs for a table or a schema that is not there, and for a right not given.
constexpr std::string_view kNoSuchTable = "42P01";
constexpr std::string_view kNoSuchSchema = "3F000";
constexpr std::string_view kNotAllowed = "42501";

// What a text or a figure of a rotor is kept as.
std::string_view SqlType(const RotorColumn& column)
{
    return std::visit(
        [](auto member) -> std::string_view {
            using Value = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*member)>;
            if constexpr (std::is_same_v<Value, double> || std::is_same_v<Value, std::optional<double>>)
                return "double precision";
            else
                return "text";
        },
        column.member);
}

// The first thing the database holds that is not a facility store's: "table public.samples",
// "schema lims", or nothing. What PostgreSQL itself puts in every database (its catalogues, the
// public schema, the plpgsql language) is no one's.
constexpr std::string_view kFirstForeignObject = R"sql(
SELECT what FROM (
    SELECT 'schema ' || n.nspname AS what FROM pg_catalog.pg_namespace n
        WHERE n.nspname <> 'public' AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\_%'
    UNION ALL
    SELECT CASE c.relkind WHEN 'r' THEN 'table ' WHEN 'p' THEN 'table ' WHEN 'v' THEN 'view '
               WHEN 'm' THEN 'materialized view ' WHEN 'S' THEN 'sequence ' WHEN 'f' THEN 'foreign table '
               ELSE 'relation ' END || n.nspname || '.' || c.relname
        FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'public'
    UNION ALL
    SELECT 'function ' || n.nspname || '.' || p.proname
        FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
        WHERE n.nspname = 'public'
    UNION ALL
    SELECT 'type ' || n.nspname || '.' || t.typname
        FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
        WHERE n.nspname = 'public' AND t.typrelid = 0 AND t.typelem = 0
    UNION ALL
    SELECT 'extension ' || e.extname FROM pg_catalog.pg_extension e WHERE e.extname <> 'plpgsql'
) AS found ORDER BY what LIMIT 1)sql";

// The format mark: one row, which the CHECK and the key keep from being two.
constexpr std::string_view kFormatTable = R"sql(CREATE TABLE rotaglen.store_format (
    only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    format integer NOT NULL
))sql";

// The count of committed changes to the rotors, which a window polls to see that another PC changed
// them: one row, raised by a trigger in the transaction of every statement that changes the rotor
// table, whoever runs it (this program, or a manager with psql), so that no change goes unseen. The
// trigger's function runs as the store's owner, with no schema of anyone's on its path, so that
// nobody else needs, or gets, the right to write the count.
constexpr std::string_view kChangeCountSql[] = {
    R"sql(CREATE TABLE rotaglen.store_changes (
    only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    changes bigint NOT NULL
))sql",
    "INSERT INTO rotaglen.store_changes (changes) VALUES (0)",
    R"sql(CREATE FUNCTION rotaglen.count_change() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = '' AS $body$
BEGIN
    UPDATE rotaglen.store_changes SET changes = changes + 1;
    RETURN NULL;
END
$body$)sql",
    "CREATE TRIGGER count_change AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON rotaglen.rotor "
    "FOR EACH STATEMENT EXECUTE FUNCTION rotaglen.count_change()",
    "GRANT SELECT ON rotaglen.store_changes TO rotaglen_user",
};

Status MakeChangeCount(Connection& connection)
{
    for (const std::string_view sql : kChangeCountSql)
        TRY(connection.exec(sql));
    return Done{};
}

// The rights, after the tables. A user reads; a manager is a user and writes rotors. Neither owns
// anything, so neither can change a table, drop it, add a trigger to it or make anything in the
// schema; PUBLIC gets nothing of the schema.
constexpr std::string_view kGrants[] = {
    "REVOKE ALL ON SCHEMA rotaglen FROM PUBLIC",
    "GRANT USAGE ON SCHEMA rotaglen TO rotaglen_user",
    "GRANT SELECT ON rotaglen.store_format, rotaglen.rotor TO rotaglen_user",
    "GRANT INSERT, UPDATE, DELETE ON rotaglen.rotor TO rotaglen_manager",
    "GRANT rotaglen_user TO rotaglen_manager",
};

// Each role made, or found as init makes it: a role that logs in or is a superuser is someone's,
// not one of these, and giving it the store's rights would give them to whoever logs in as it.
Status MakeRole(Connection& connection, std::string_view role, std::string_view create)
{
    TRY_ASSIGN(const Rows found,
               connection.exec("SELECT rolcanlogin OR rolsuper FROM pg_catalog.pg_roles WHERE rolname = $1",
                               {std::string(role)}));
    if (found.count() == 0) {
        TRY(connection.exec(create));
        return Done{};
    }
    if (found.text(0, 0) == "t")
        return connection.failure(Problem::StoreUnreadable,
                                  "store init refused: the server's role " + std::string(role) +
                                      " can log in or is a superuser, so it is not one Rotaglen made; "
                                      "rename it, or drop it, and run store init again");
    return Done{};
}

Outcome<Initialised> MakeStore(Connection& connection)
{
    TRY(connection.exec(kInitLock));
    TRY_ASSIGN(const Rows database, connection.exec("SELECT pg_catalog.current_database()"));
    const std::string named = "the database \"" + std::string(database.text(0, 0)) + "\"";
    TRY_ASSIGN(const Rows ours, connection.exec("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = $1",
                                                {std::string(kSchema)}));
    if (ours.count() == 1) {
        TRY_ASSIGN(const Rows mark,
                   connection.exec("SELECT pg_catalog.to_regclass('rotaglen.store_format') IS NOT NULL"));
        if (mark.text(0, 0) != "t")
            return connection.failure(Problem::StoreUnreadable,
                                      "store init refused: " + named +
                                          " has a schema rotaglen that is not a Rotaglen "
                                          "store (it has no store format); it is left as it is");
        TRY_ASSIGN(const Rows format, connection.exec("SELECT format FROM rotaglen.store_format"));
        const std::string formatText = format.count() == 1 ? std::string(format.text(0, 0)) : "none";
        if (formatText == std::to_string(kFacilityFormat))
            return Initialised::AlreadyOne;
        return connection.failure(Problem::StoreUnreadable,
                                  "store init refused: " + named + " is a Rotaglen store of format " +
                                      formatText + ", not of format " + std::to_string(kFacilityFormat) +
                                      ", the one this program makes; it is left as it is");
    }
    TRY_ASSIGN(const Rows foreign, connection.exec(kFirstForeignObject));
    if (foreign.count() > 0)
        return connection.failure(Problem::StoreUnreadable,
                                  "store init refused: " + named +
                                      " is not empty and is not a Rotaglen store (it holds " +
                                      std::string(foreign.text(0, 0)) +
                                      "); make the facility store in an empty database of its own");

    TRY(MakeRole(connection, kUserRole, "CREATE ROLE rotaglen_user NOLOGIN"));
    TRY(MakeRole(connection, kManagerRole, "CREATE ROLE rotaglen_manager NOLOGIN"));
    TRY(connection.exec("CREATE SCHEMA rotaglen"));
    TRY(connection.exec("COMMENT ON SCHEMA rotaglen IS 'The rotors of a facility, kept by Rotaglen'"));
    TRY(connection.exec(kFormatTable));
    TRY(connection.exec("INSERT INTO rotaglen.store_format (format) VALUES ($1)",
                        {std::to_string(kFacilityFormat)}));
    TRY(connection.exec(RotorTableSql()));
    for (const std::string_view grant : kGrants)
        TRY(connection.exec(grant));
    TRY(MakeChangeCount(connection));
    TRY(MakeRegisterTables(connection));
    return Initialised::Made;
}

// The format the store is marked with, as the mark holds it ("none" where it holds no row).
Outcome<std::string> FormatMark(Connection& connection)
{
    TRY_ASSIGN(const Rows format, connection.exec("SELECT format FROM rotaglen.store_format"));
    return format.count() == 1 ? std::string(format.text(0, 0)) : std::string("none");
}

Outcome<Upgraded> UpgradeInTransaction(Connection& connection)
{
    TRY(connection.exec(kInitLock));
    TRY(CheckFacilityStore(connection));
    TRY_ASSIGN(const std::string format, FormatMark(connection));
    if (format == std::to_string(kFacilityFormat))
        return Upgraded::AlreadyCurrent;
    // Format 1 had no count of changes; formats 1 and 2 had no register and no log.
    if (format == std::to_string(kFirstFacilityFormat))
        TRY(MakeChangeCount(connection));
    TRY_ASSIGN(const Rows hasRegister,
               connection.exec("SELECT pg_catalog.to_regclass('rotaglen.serial') IS NOT NULL"));
    if (hasRegister.text(0, 0) != "t")
        TRY(MakeRegisterTables(connection));
    else if (format == "3")
        TRY(AddModelSpeeds(connection));
    TRY(connection.exec("UPDATE rotaglen.store_format SET format = $1", {std::to_string(kFacilityFormat)}));
    return Upgraded::Upgraded;
}

} // namespace

std::string RotorTableSql()
{
    std::string sql =
        "CREATE TABLE rotaglen.rotor (\n    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,\n";
    for (const RotorColumn& column : rotorstore::RotorColumns()) {
        sql += "    " + std::string(column.sql) + " " + std::string(SqlType(column)) +
               (rotorstore::Nullable(column) ? "" : " NOT NULL") + ",\n";
    }
    return sql + "    folded_name text NOT NULL UNIQUE\n)";
}

Status CheckFacilityStore(Connection& connection)
{
    auto mark = connection.exec("SELECT format FROM rotaglen.store_format");
    if (!mark) {
        const std::string& state = connection.lastState();
        if (state == kNoSuchTable || state == kNoSuchSchema)
            return connection.failure(Problem::StoreUnreadable,
                                      "cannot read the facility store: the database holds none (store init "
                                      "makes one in an empty database)");
        if (state == kNotAllowed)
            return connection.failure(
                Problem::StoreUnreadable,
                "cannot read the facility store: this role may not read it (the facility "
                "gives its people the role " +
                    std::string(kUserRole) + ")");
        return connection.failure("cannot read the facility store", mark.error());
    }
    const std::string format = mark->count() == 1 ? std::string(mark->text(0, 0)) : "none";
    const bool known = [&] {
        for (int each = kFirstFacilityFormat; each <= kFacilityFormat; ++each)
            if (format == std::to_string(each))
                return true;
        return false;
    }();
    if (!known)
        return connection.failure(Problem::StoreUnreadable,
                                  "cannot read the facility store: it is of format " + format +
                                      "; this program reads formats " + std::to_string(kFirstFacilityFormat) + " to " +
                                      std::to_string(kFacilityFormat));
    return Done{};
}

Outcome<Initialised> InitStore(Connection& connection)
{
    auto made = connection.transaction([&] { return MakeStore(connection); });
    if (!made && made.error().problem != Problem::StoreUnreadable)
        return connection.failure("cannot make the facility store", made.error());
    return made;
}

} // namespace rotaglen::pgstore

namespace rotaglen::pgstore {

Outcome<int> StoreFormat(Connection& connection)
{
    TRY(CheckFacilityStore(connection));
    TRY_ASSIGN(const std::string format, FormatMark(connection));
    return std::stoi(format);
}

Outcome<Upgraded> UpgradeStore(Connection& connection)
{
    auto upgraded = connection.transaction([&] { return UpgradeInTransaction(connection); });
    if (!upgraded && connection.lastState() == kNotAllowed)
        return connection.failure(Problem::StoreUnwritable,
                                  "store upgrade refused: only the role that made the store (with store "
                                  "init) may upgrade it");
    if (!upgraded && upgraded.error().problem != Problem::StoreUnreadable)
        return connection.failure("cannot upgrade the facility store", upgraded.error());
    return upgraded;
}

} // namespace rotaglen::pgstore
