#include "rotorstore/RotorStore.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "basics/CutShort.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "rotorstore/PlannerRotorsOf.h"
#include "rotorstore/RotorCsv.h"
#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorText.h"
#include "rotorstore/RowCheck.h"
#include "rotorstore/SqliteDatabase.h"
#include "rotorstore/StoreFile.h"
#include "rotorstore/StoreSchema.h"
#include "rotorstore/StoreTransaction.h"
#include "rotorstore/Try.h"

// The store's operations, each in one transaction on one connection: the file (StoreFile.h), what
// it holds (StoreSchema.h) and its rows (RotorRows.h) are kept apart.

namespace rotaglen::rotorstore {

namespace {

// The id of the rotor of this name, ignoring case and blanks; 0 when there is none.
constexpr std::string_view kSelectIdByFoldedName = "SELECT id FROM rotor WHERE folded_name = ?1";

Outcome<long long> FindFoldedId(StoreFile& file, SqliteStatement& select, std::string_view folded)
{
    select.reset();
    select.bind(1, folded);
    const int code = select.step();
    if (code == SQLITE_ROW)
        return select.integer(0);
    TRY(file.finished(code));
    return 0LL;
}

Outcome<long long> FindId(StoreFile& file, std::string_view name)
{
    SqliteStatement select(file.handle(), kSelectIdByFoldedName);
    return FindFoldedId(file, select, FoldedRotorName(name));
}

// The rotor of this id as a read gives it, checks and all; nothing when a read leaves it out.
Outcome<std::optional<MyRotor>> ReadUsable(StoreFile& file, int format, long long id)
{
    TRY_ASSIGN(StoreRead read, ReadRotors(file, format, id));
    if (read.rotors.empty())
        return std::optional<MyRotor>();
    return std::optional<MyRotor>(std::move(read.rotors.front()));
}

// The rotor of this id as a read gives it, checks and all.
Outcome<MyRotor> ReadOne(StoreFile& file, long long id)
{
    TRY_ASSIGN(StoreRead read, ReadRotors(file, kStoreFormat, id));
    if (!read.leftOut.empty())
        return Trouble(file.path(), "holds a rotor that cannot be used: " + read.leftOut.front().reason);
    if (read.rotors.empty())
        return Trouble(file.path(), "lost rotor " + std::to_string(id) + " while it was written; try again");
    return std::move(read.rotors.front());
}

// What the store holds of the rotor just written, into `kept` where the caller asks for it: what
// the user is told was added or changed is what the file holds.
Status ReadBack(StoreFile& file, long long id, MyRotor* kept)
{
    if (!kept)
        return Done{};
    TRY_ASSIGN(*kept, ReadOne(file, id));
    return Done{};
}

// The name held by a row a read leaves out: no rotor of the lab's shows it, yet the user cannot
// have it until that row is gone, so the message says which row and how to remove it.
Failure NameTakenByLeftOutRow(const MyRotor& rotor, const LeftOutRow& row,
                              const std::optional<std::string>& rowName)
{
    std::string reason = "the name \"" + rotor.name + "\" is taken by a row of the store that is left out (" +
                         row.reason + "); ";
    reason += rowName ? "remove that row by the name it is listed under: rotaglen-cli rotor remove " +
                            basics::QuotedShort(*rowName)
                      : std::string("it has no name to remove it by: move the store away to keep rotors in a "
                                    "new one");
    return Failure{Problem::BadRotor, std::move(reason), Field::Name, std::nullopt};
}

Failure NoSuchRotor(std::string_view name)
{
    return Failure{Problem::NoSuchRotor,
                   "no rotor named \"" + std::string(name) + "\" in " + std::string(planner::kMyRotorsMaker),
                   std::nullopt, std::nullopt};
}

constexpr std::string_view kSelectNameById = "SELECT name FROM rotor WHERE id = ?1";

// The name a row holds, when it holds one as text: the name its row is listed under.
Outcome<std::optional<std::string>> RowName(StoreFile& file, SqliteStatement& select, long long id)
{
    select.reset();
    select.bind(1, id);
    const int code = select.step();
    if (code == SQLITE_DONE || (code == SQLITE_ROW && !select.isText(0)))
        return std::optional<std::string>();
    TRY(file.gotRow(code));
    return std::optional<std::string>(select.text(0));
}

// The name `rotor` was refused for is held by the row of this id: a rotor of the lab's, or a row a
// read leaves out, which the message then names.
Failure NameTakenAt(StoreFile& file, const MyRotor& rotor, long long id)
{
    TRY_ASSIGN(const StoreRead read, ReadRotors(file, kStoreFormat, id));
    if (!read.rotors.empty() || read.leftOut.empty())
        return NameTaken(rotor);
    SqliteStatement select(file.handle(), kSelectNameById);
    TRY_ASSIGN(const std::optional<std::string> name, RowName(file, select, id));
    return NameTakenByLeftOutRow(rotor, read.leftOut.front(), name);
}

struct NamedRow {
    long long id = 0;
    std::string name;
};

// The first row a read leaves out whose name is `name` as names are compared. Such a row is listed
// under its name, and a name is all the user has to remove it by; its folded name, which a look-up
// goes by, may be another name's or none. The whole store is read, but only once a look-up by the
// name has found no rotor of the lab's.
Outcome<std::optional<NamedRow>> FindLeftOutNamed(StoreFile& file, std::string_view name)
{
    TRY_ASSIGN(const StoreRead read, ReadRotors(file, kStoreFormat));
    const std::string folded = FoldedRotorName(name);
    SqliteStatement select(file.handle(), kSelectNameById);
    for (const LeftOutRow& row : read.leftOut) {
        TRY_ASSIGN(std::optional<std::string> held, RowName(file, select, row.id));
        if (held && FoldedRotorName(*held) == folded)
            return std::optional<NamedRow>(NamedRow{row.id, std::move(*held)});
    }
    return std::optional<NamedRow>();
}

// Inserts rotors into the store open for writing, refusing a name that is already a rotor's; its
// two statements are prepared once, for an import's every row.
class Inserter {
public:
    explicit Inserter(StoreFile& file)
        : file_(file), taken_(file.handle(), kSelectIdByFoldedName), insert_(file.handle(), InsertRotorSql())
    {
    }

    // The new rotor's id, found by its folded name: a RETURNING clause would cost an import more
    // than the look-up costs an add.
    Outcome<long long> insert(const MyRotor& rotor, bool giveId = false)
    {
        const std::string folded = FoldedRotorName(rotor.name);
        TRY_ASSIGN(const long long taken, FindFoldedId(file_, taken_, folded));
        if (taken != 0)
            return NameTakenAt(file_, rotor, taken);
        insert_.reset();
        BindRotor(insert_, rotor);
        TRY(file_.finished(insert_.step()));
        return giveId ? FindFoldedId(file_, taken_, folded) : Outcome<long long>(0LL);
    }

private:
    StoreFile& file_;
    SqliteStatement taken_, insert_;
};

} // namespace

std::filesystem::path RotorStore::DefaultPath()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "rotaglen" / "rotors.sqlite";
    // A relative HOME would put the store under whatever folder the program was started in, a
    // different store each time; it is passed over as a relative XDG_DATA_HOME is.
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir && *user->pw_dir == '/' ? user->pw_dir : nullptr;
    }
    if (!home)
        return {};
    return std::filesystem::path(home) / ".local" / "share" / "rotaglen" / "rotors.sqlite";
}

RotorStore::RotorStore(std::filesystem::path file) : file_(std::move(file)) {}

Outcome<StoreRead> RotorStore::read() const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    if (!contents || contents->empty)
        return StoreRead{};
    return ReadRotors(file, contents->format);
}

Outcome<std::optional<MyRotor>> RotorStore::named(std::string_view name) const
{
    StoreFile file(file_);
    TRY_ASSIGN(const std::optional<Contents> contents, BeginReading(file));
    if (!contents || contents->empty)
        return std::optional<MyRotor>();
    const std::string folded = FoldedRotorName(name);
    if (contents->format == 1) {
        // Folded by an older rule until its first write: no index holds the names as compared now.
        TRY_ASSIGN(StoreRead all, ReadRotors(file, contents->format));
        for (MyRotor& rotor : all.rotors) {
            if (FoldedRotorName(rotor.name) == folded)
                return std::optional<MyRotor>(std::move(rotor));
        }
        return std::optional<MyRotor>();
    }
    SqliteStatement select(file.handle(), kSelectIdByFoldedName);
    TRY_ASSIGN(const long long id, FindFoldedId(file, select, folded));
    if (id == 0)
        return std::optional<MyRotor>();
    return ReadUsable(file, contents->format, id);
}

Status RotorStore::readable() const
{
    StoreFile file(file_);
    TRY(BeginReading(file));
    return Done{};
}

Outcome<std::vector<MyRotor>> RotorStore::rotors() const
{
    TRY_ASSIGN(StoreRead all, read());
    return std::move(all.rotors);
}

Status RotorStore::add(const MyRotor& rotor, MyRotor* kept)
{
    TRY_ASSIGN(const MyRotor checked, CheckRotor(rotor));
    long long id = 0;
    return Write(
        file_,
        [&](StoreFile& file) -> Status {
            TRY_ASSIGN(id, Inserter(file).insert(checked, true));
            return Done{};
        },
        [&](StoreFile& file) { return ReadBack(file, id, kept); });
}

Status RotorStore::edit(std::string_view name, const MyRotor& changed)
{
    return edit(name, [&](MyRotor& rotor) { rotor = changed; });
}

Status RotorStore::edit(std::string_view name, const std::function<void(MyRotor&)>& change, MyRotor* kept)
{
    if (!Exists(file_))
        return NoSuchRotor(name);
    long long id = 0;
    return Write(
        file_,
        [&](StoreFile& file) -> Status {
            TRY_ASSIGN(id, FindId(file, name));
            if (id == 0)
                return NoSuchRotor(name);
            TRY_ASSIGN(MyRotor rotor, ReadOne(file, id));
            change(rotor);
            TRY_ASSIGN(const MyRotor checked, CheckRotor(std::move(rotor)));
            TRY_ASSIGN(const long long taken, FindId(file, checked.name));
            if (taken != 0 && taken != id)
                return NameTakenAt(file, checked, taken);
            SqliteStatement update(file.handle(), UpdateRotorSql());
            BindRotor(update, checked);
            BindUpdatedId(update, id);
            return file.finished(update.step());
        },
        [&](StoreFile& file) { return ReadBack(file, id, kept); });
}

Status RotorStore::remove(std::string_view name, MyRotor* removed)
{
    // Nothing to remove from a store that does not exist; do not create one to find that out.
    if (!Exists(file_))
        return NoSuchRotor(name);
    return Write(file_, [&](StoreFile& file) -> Status {
        TRY_ASSIGN(long long id, FindId(file, name));
        std::optional<MyRotor> rotor;
        if (id != 0) {
            TRY_ASSIGN(rotor, ReadUsable(file, kStoreFormat, id));
        }
        if (!rotor) {
            // Not a rotor of the lab's: a row a read leaves out and lists under this name, which
            // would otherwise stay for good, and might hold the folded name of another.
            TRY_ASSIGN(std::optional<NamedRow> leftOut, FindLeftOutNamed(file, name));
            if (!leftOut)
                return NoSuchRotor(name);
            id = leftOut->id;
            rotor = MyRotor{leftOut->name};
        }
        if (removed)
            *removed = std::move(*rotor);
        SqliteStatement erase(file.handle(), "DELETE FROM rotor WHERE id = ?1");
        erase.bind(1, id);
        return file.finished(erase.step());
    });
}

Outcome<std::size_t> RotorStore::importCsv(std::string_view csvText)
{
    TRY_ASSIGN(const auto parsed, ParseRotorsCsv(csvText));
    TRY(Write(file_, [&](StoreFile& file) -> Status {
        Inserter inserter(file);
        for (const auto& [row, rotor] : parsed) {
            if (auto inserted = inserter.insert(rotor); !inserted) {
                Failure failure = inserted.error();
                if (failure.problem == Problem::BadRotor) {
                    failure.row = row;
                    failure.reason = "row " + std::to_string(row) + ": " + failure.reason;
                }
                return failure;
            }
        }
        return Done{};
    }));
    return parsed.size();
}

Outcome<std::string> RotorStore::exportCsv() const
{
    TRY_ASSIGN(const std::vector<MyRotor> all, rotors());
    return RotorsCsv(all);
}

ChangeStamp RotorStore::changeStamp() const
{
    ChangeStamp stamp;
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    StoreFile file(file_);
    auto contents = BeginReading(file);
    if (!contents) {
        stamp.problem = contents.error().reason;
        return stamp;
    }
    if (*contents && !(*contents)->empty) {
        auto changes = file.changeCounter();
        if (!changes) {
            stamp.problem = changes.error().reason;
            return stamp;
        }
        stamp.changes = *changes;
    }
    return stamp;
}

std::vector<std::string> LeftOutLines(const std::vector<LeftOutRow>& rows)
{
    std::vector<std::string> lines;
    const std::size_t shown = std::min(rows.size(), kLeftOutRowsShown);
    for (std::size_t i = 0; i < shown; ++i)
        lines.push_back(rows[i].reason);
    if (rows.size() > shown)
        lines.push_back(std::to_string(rows.size() - shown) + " more rows of the store are left out as well");
    return lines;
}

PlannerRotors LoadPlannerRotors(const RotorStore& store) { return LoadPlannerRotorsOf(store); }

PlannerRotors LoadPlannerRotorsFor(const RotorStore& store, std::string_view name)
{
    return LoadPlannerRotorsOf(store, name);
}

} // namespace rotaglen::rotorstore
