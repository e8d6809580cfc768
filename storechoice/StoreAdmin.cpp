#include "storechoice/StoreAdmin.h"

#include "pgstore/Connection.h"
#include "pgstore/FacilityRegister.h"
#include "pgstore/FacilitySchema.h"
#include "rotorstore/RotorRegister.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorStore.h"
#include "rotorstore/StoreFile.h"
#include "rotorstore/StoreSchema.h"
#include "rotorstore/Try.h"

namespace rotaglen::storechoice {

namespace {

using rotorstore::Failure;
using rotorstore::Problem;

std::filesystem::path LabPath(std::string_view named)
{
    return named.empty() ? rotorstore::RotorStore::DefaultPath() : std::filesystem::path(std::string(named));
}

// The facility's rotor table against the one InitStore makes: every column of the lab's store by
// name, type and NOT NULL, the id and the folded name, and nothing else.
Outcome<std::string> FacilitySchemaProblem(pgstore::Connection& connection, int format)
{
    TRY_ASSIGN(const pgstore::Rows columns,
               connection.exec("SELECT column_name, data_type, is_nullable FROM information_schema.columns "
                               "WHERE table_schema = 'rotaglen' AND table_name = 'rotor' ORDER BY ordinal_position"));
    std::vector<std::string> expected = {"id bigint NO"};
    for (const rotorstore::RotorColumn& column : rotorstore::RotorColumns()) {
        const bool figure = std::visit(
            [](auto member) {
                using Value = std::remove_cvref_t<decltype(std::declval<MyRotor&>().*member)>;
                return std::is_same_v<Value, double> || std::is_same_v<Value, std::optional<double>>;
            },
            column.member);
        expected.push_back(std::string(column.sql) + (figure ? " double precision " : " text ") +
                           (rotorstore::Nullable(column) ? "YES" : "NO"));
    }
    expected.push_back("folded_name text NO");
    std::vector<std::string> found;
    for (int row = 0; row < columns.count(); ++row)
        found.push_back(std::string(columns.text(row, 0)) + " " + std::string(columns.text(row, 1)) + " " +
                        std::string(columns.text(row, 2)));
    if (found != expected)
        return std::string("its rotor table's columns are not the ones this program makes");
    if (format >= 2) {
        TRY_ASSIGN(const pgstore::Rows trigger,
                   connection.exec("SELECT 1 FROM pg_catalog.pg_trigger WHERE tgname = 'count_change' AND "
                                   "tgrelid = 'rotaglen.rotor'::pg_catalog.regclass"));
        if (trigger.count() != 1)
            return std::string("its rotor table has no trigger counting its changes");
    }
    return std::string();
}

Outcome<StoreSummary> CheckFacility(std::string_view named)
{
    TRY_ASSIGN(pgstore::Connection connection, pgstore::Connection::Open(named));
    StoreSummary summary;
    summary.kind = StoreKind::Facility;
    summary.shown = connection.shown();
    summary.programFormat = pgstore::kFacilityFormat;
    TRY_ASSIGN(summary.format, pgstore::StoreFormat(connection));
    TRY_ASSIGN(summary.schemaProblem, FacilitySchemaProblem(connection, summary.format));
    summary.schemaIsOurs = summary.schemaProblem.empty();
    TRY_ASSIGN(const StoreRead read, pgstore::FacilityRotors(std::string(named)).read());
    summary.rotors = read.rotors.size();
    summary.leftOut = read.leftOut;
    return summary;
}

Outcome<StoreSummary> CheckLab(std::string_view named)
{
    const std::filesystem::path path = LabPath(named);
    StoreSummary summary;
    summary.shown = path.string();
    summary.programFormat = rotorstore::kStoreFormat;
    rotorstore::StoreFile file(path);
    TRY_ASSIGN(const bool opened, file.openForReading());
    if (!opened) {
        summary.exists = false;
        return summary;
    }
    TRY(file.begin());
    // A schema that is not exactly one this program made is refused here, naming what is wrong.
    auto contents = rotorstore::Inspect(file);
    if (!contents) {
        summary.schemaIsOurs = false;
        summary.schemaProblem = contents.error().reason;
        return summary;
    }
    summary.format = contents->empty ? 0 : contents->format;
    TRY_ASSIGN(const StoreRead read, rotorstore::RotorStore(path).read());
    summary.rotors = read.rotors.size();
    summary.leftOut = read.leftOut;
    return summary;
}

// The lab's file made, or brought, to this format in one write transaction.
Outcome<Upgrade> MakeLabCurrent(const std::filesystem::path& path)
{
    rotorstore::StoreFile file(path);
    TRY(file.openForWriting());
    TRY_ASSIGN(const rotorstore::Contents contents, rotorstore::Inspect(file));
    TRY(rotorstore::MakeCurrent(file, contents));
    TRY(file.commit());
    return Upgrade{contents.empty ? 0 : contents.format, rotorstore::kStoreFormat};
}

Failure LostRows(const std::string& shown, const std::vector<rotorstore::LeftOutRow>& leftOut)
{
    return Failure{Problem::StoreUnreadable,
                   shown + ": store copy refused: " + std::to_string(leftOut.size()) +
                       (leftOut.size() == 1 ? " row is" : " rows are") +
                       " left out, and would be lost; correct or remove them first (the first: " +
                       leftOut.front().reason + ")",
                   std::nullopt, std::nullopt};
}

} // namespace

Outcome<StoreSummary> CheckStore(std::string_view named)
{
    return NamesFacilityStore(named) ? CheckFacility(named) : CheckLab(named);
}

Outcome<StoreMade> InitStore(std::string_view named)
{
    if (NamesFacilityStore(named)) {
        TRY_ASSIGN(pgstore::Connection connection, pgstore::Connection::Open(named));
        TRY_ASSIGN(const pgstore::Initialised made, pgstore::InitStore(connection));
        return made == pgstore::Initialised::Made ? StoreMade::Made : StoreMade::AlreadyOne;
    }
    const std::filesystem::path path = LabPath(named);
    if (rotorstore::Exists(path)) {
        TRY_ASSIGN(const StoreSummary summary, CheckLab(named));
        if (!summary.schemaIsOurs)
            return Failure{Problem::StoreUnreadable, summary.schemaProblem, std::nullopt, std::nullopt};
        if (summary.format == rotorstore::kStoreFormat)
            return StoreMade::AlreadyOne;
        if (summary.format != 0)
            return Failure{Problem::StoreUnwritable,
                           path.string() + ": store init refused: it is a store of format " +
                               std::to_string(summary.format) + "; store upgrade brings it to format " +
                               std::to_string(rotorstore::kStoreFormat),
                           std::nullopt, std::nullopt};
    }
    TRY(MakeLabCurrent(path));
    return StoreMade::Made;
}

Outcome<Upgrade> UpgradeStore(std::string_view named)
{
    if (NamesFacilityStore(named)) {
        TRY_ASSIGN(pgstore::Connection connection, pgstore::Connection::Open(named));
        TRY_ASSIGN(const int from, pgstore::StoreFormat(connection));
        TRY(pgstore::UpgradeStore(connection));
        return Upgrade{from, pgstore::kFacilityFormat};
    }
    const std::filesystem::path path = LabPath(named);
    // An upgrade never makes a store where there is none.
    if (!rotorstore::Exists(path))
        return Failure{Problem::StoreUnreadable,
                       path.string() + ": store upgrade refused: there is no store here (store init makes one)",
                       std::nullopt, std::nullopt};
    return MakeLabCurrent(path);
}

Outcome<std::size_t> CopyStore(std::string_view from, std::string_view to, rotorlog::Instant now)
{
    const auto source = OpenStore(from);
    TRY_ASSIGN(const StoreRead read, source->read());
    if (!read.leftOut.empty())
        return LostRows(source->shown(), read.leftOut);
    if (!NamesFacilityStore(to) || NamesFacilityStore(from))
        return OpenStore(to)->addAllToEmpty(read.rotors);
    // A lab's file into the facility's store: its register and log too, every row first held to the
    // checks the register's reads make, so that nothing the lab's file leaves out is copied or lost.
    const rotorstore::RotorRegister labRegister(LabPath(from));
    TRY_ASSIGN(const rotorstore::RegisterRead serials, labRegister.list(now));
    TRY_ASSIGN(const rotorstore::LogRead runs, labRegister.runs());
    std::vector<rotorstore::LeftOutRow> leftOut = serials.leftOut;
    leftOut.insert(leftOut.end(), runs.leftOut.begin(), runs.leftOut.end());
    if (!leftOut.empty())
        return LostRows(source->shown(), leftOut);
    TRY_ASSIGN(const std::vector<rotorstore::TableRows> rows, labRegister.everyRow());
    return pgstore::FacilityRotors(std::string(to)).addAllToEmpty(read.rotors, [&](pgstore::Connection& connection) {
        return pgstore::FacilityRegister::AddRows(connection, rows);
    });
}

} // namespace rotaglen::storechoice
