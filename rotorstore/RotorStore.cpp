#include "rotorstore/RotorStore.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rotorstore/RotorCsv.h"
#include "rotorstore/SqliteDatabase.h"

namespace rotaglen::rotorstore {

namespace {

// "RtgS" in the file's header, so that another program's SQLite file is never taken for a store.
constexpr int kApplicationId = 0x52746753;

constexpr std::string_view kSchema = R"sql(
CREATE TABLE rotor (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    folded_name TEXT NOT NULL UNIQUE,
    max_speed_rpm REAL NOT NULL,
    max_rcf_g REAL,
    r_max_mm REAL NOT NULL,
    r_min_mm REAL,
    r_av_mm REAL,
    tubes TEXT,
    capacity_ml REAL,
    k_factor REAL
);
CREATE TABLE change_count (changes INTEGER NOT NULL);
INSERT INTO change_count (changes) VALUES (0);
)sql";

constexpr std::string_view kRotorColumns =
    "name, max_speed_rpm, max_rcf_g, r_max_mm, r_min_mm, r_av_mm, tubes, capacity_ml, k_factor";

std::string Errno() { return std::strerror(errno); }

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

Failure Unreadable(const std::filesystem::path& file, const std::string& what)
{
    return Failure{Problem::StoreUnreadable,
                   file.string() + ": cannot read the rotor store: " + what +
                       "; it is left as it is (move it away to keep rotors in a new one)",
                   std::nullopt, std::nullopt};
}

Failure Unwritable(const std::filesystem::path& file, const std::string& what)
{
    return Failure{Problem::StoreUnwritable, file.string() + ": cannot write the rotor store: " + what,
                   std::nullopt, std::nullopt};
}

// A passing trouble, for reading as for writing: the file itself is fine.
Failure Trouble(const std::filesystem::path& file, const std::string& what)
{
    return Failure{Problem::StoreUnwritable, file.string() + ": the rotor store " + what, std::nullopt,
                   std::nullopt};
}

// An error from SQLite, sorted by whether the file cannot be read at all or only not written now.
Failure FromSqlite(const std::filesystem::path& file, const SqliteDatabase& db, int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return Unreadable(file, "it is not a rotor store (" + db.message() + ")");
    case SQLITE_CORRUPT:
        return Unreadable(file, "it is damaged (" + db.message() + ")");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble(file, "is busy: another program kept it locked for " +
                                 std::to_string(kBusyTimeoutMs / 1000) + " s; try again");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Unwritable(file, "no permission to write it (" + db.message() + ")");
    case SQLITE_FULL:
        return Unwritable(file, "the disk is full");
    case SQLITE_CANTOPEN:
        if (::access(file.c_str(), R_OK) != 0)
            return Unreadable(file, "no permission to read it");
        return Unwritable(file, "it cannot be opened (" + db.message() + ")");
    default:
        return Trouble(file, "could not be used: " + db.message());
    }
}

enum class Contents { Empty, Rotors };

// What the open file holds: our rotors, nothing yet (a database without tables, as a store is
// before its first write), or something this program must leave alone.
Outcome<Contents> Inspect(const std::filesystem::path& file, SqliteDatabase& db)
{
    long long applicationId = 0, format = 0, tables = 0;
    const std::pair<std::string_view, long long*> reads[] = {
        {"PRAGMA application_id", &applicationId},
        {"PRAGMA user_version", &format},
        {"SELECT count(*) FROM sqlite_schema", &tables},
    };
    for (const auto& [sql, into] : reads) {
        SqliteStatement statement(db.handle(), sql);
        const int code = statement.step();
        if (code != SQLITE_ROW)
            return FromSqlite(file, db, code);
        *into = statement.integer(0);
    }
    if (applicationId == kApplicationId) {
        if (format > kStoreFormat)
            return Unreadable(file, "it was written by a newer Rotaglen (store format " +
                                        std::to_string(format) + "; this one reads up to " +
                                        std::to_string(kStoreFormat) + ")");
        if (format < 1)
            return Unreadable(file, "it is damaged (no store format)");
        SqliteStatement ours(db.handle(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                          "name IN ('rotor', 'change_count')");
        if (const int code = ours.step(); code != SQLITE_ROW)
            return FromSqlite(file, db, code);
        if (ours.integer(0) != 2)
            return Unreadable(file, "it is damaged (its tables are missing)");
        return Contents::Rotors;
    }
    if (applicationId == 0 && format == 0 && tables == 0)
        return Contents::Empty;
    return Unreadable(file, "it is another program's database, not a rotor store");
}

// One row of "SELECT <kRotorColumns>, id"; a store edited by hand could hold anything, so the kinds
// of the values are checked before they are taken for figures.
Outcome<OwnRotor> ReadRotor(const std::filesystem::path& file, const SqliteStatement& row)
{
    const auto numberOrNull = [&](int column) { return row.isNull(column) || row.isNumber(column); };
    if (row.isNull(0) || !row.isNumber(1) || !numberOrNull(2) || !row.isNumber(3) || !numberOrNull(4) ||
        !numberOrNull(5) || !numberOrNull(7) || !numberOrNull(8))
        return Unreadable(file,
                          "it is damaged (rotor " + std::to_string(row.integer(9)) + " lacks a figure)");
    OwnRotor rotor;
    rotor.name = row.text(0);
    rotor.maxSpeedRpm = row.real(1);
    rotor.maxRcfG = row.optionalReal(2);
    rotor.rMaxMm = row.real(3);
    rotor.rMinMm = row.optionalReal(4);
    rotor.rAvMm = row.optionalReal(5);
    if (!row.isNull(6))
        rotor.tubes = row.text(6);
    rotor.capacityMl = row.optionalReal(7);
    rotor.kFactor = row.optionalReal(8);
    return rotor;
}

Outcome<std::vector<OwnRotor>> ReadRotors(const std::filesystem::path& file, SqliteDatabase& db)
{
    SqliteStatement select(db.handle(),
                           "SELECT " + std::string(kRotorColumns) + ", id FROM rotor ORDER BY id");
    if (select.prepareCode() != SQLITE_OK)
        return Unreadable(file, "it is damaged (" + db.message() + ")");
    std::vector<OwnRotor> rotors;
    int code = SQLITE_OK;
    while ((code = select.step()) == SQLITE_ROW) {
        auto rotor = ReadRotor(file, select);
        if (!rotor)
            return rotor.failure();
        rotors.push_back(std::move(rotor.value()));
    }
    if (code != SQLITE_DONE)
        return FromSqlite(file, db, code);
    return rotors;
}

// Settings every connection needs: writers wait for each other rather than fail; a commit is on the
// disk before it returns; the schema's own code (triggers, views) is not trusted, as a file a user
// put there could hold anything.
int Configure(SqliteDatabase& db)
{
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    return db.exec("PRAGMA synchronous = FULL; PRAGMA trusted_schema = OFF");
}

// Closes a transaction that did not commit, whatever left it open.
struct RollbackUnlessCommitted {
    SqliteDatabase& db;
    bool committed = false;
    ~RollbackUnlessCommitted()
    {
        if (!committed && db.handle() && !sqlite3_get_autocommit(db.handle()))
            db.exec("ROLLBACK");
    }
};

// The file as a reader opens it. Read-write where the user may write, so that a transaction left
// behind by a writer that was killed is rolled back rather than refused; never created.
Outcome<bool> OpenForReading(const std::filesystem::path& file, SqliteDatabase& db)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return false;
        return Unreadable(file, Errno());
    }
    if (!S_ISREG(status.st_mode))
        return Unreadable(file, "it is not a file");
    if (::access(file.c_str(), R_OK) != 0)
        return Unreadable(file, "no permission to read it");
    const int flags = ::access(file.c_str(), W_OK) == 0 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (const int code = db.open(file.string(), flags); code != SQLITE_OK)
        return FromSqlite(file, db, code);
    if (const int code = Configure(db); code != SQLITE_OK)
        return FromSqlite(file, db, code);
    return true;
}

std::string RandomSuffix()
{
    std::random_device random;
    const auto value = (static_cast<unsigned long long>(random()) << 32) | random();
    char text[32];
    std::snprintf(text, sizeof text, "%llx", value);
    return text;
}

constexpr std::string_view kFreshMark = ".new-";

// A process killed while making the store leaves its half-made file beside the path. One that has not
// changed for a minute is no other process's work in progress (making a store takes milliseconds).
void RemoveStaleFreshFiles(const std::filesystem::path& file)
{
    const std::string prefix = file.filename().string() + std::string(kFreshMark);
    const auto staleBefore = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(file), error)) {
        std::error_code ignored;
        if (entry.path().filename().string().starts_with(prefix) &&
            std::filesystem::last_write_time(entry.path(), ignored) < staleBefore)
            std::filesystem::remove(entry.path(), ignored);
    }
}

// A new store is made whole beside the path and then linked into place, so that the path never
// shows an empty or half-made file, and a store another process linked first is never replaced.
// The file is created by this process (not SQLite), so its mode is 0666 less the user's umask.
Status CreateStore(const std::filesystem::path& file)
{
    RemoveStaleFreshFiles(file);
    std::filesystem::path fresh;
    for (int attempt = 0;; ++attempt) {
        fresh = file;
        fresh += std::string(kFreshMark) + std::to_string(::getpid()) + "-" + RandomSuffix();
        const int fd = ::open(fresh.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST || attempt == 10)
            return Unwritable(file, "cannot create " + fresh.string() + " (" + Errno() + ")");
    }
    const auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
    };
    {
        SqliteDatabase db;
        int code = db.open(fresh.string(), SQLITE_OPEN_READWRITE);
        if (code == SQLITE_OK)
            code = Configure(db);
        if (code == SQLITE_OK)
            code = db.exec("BEGIN IMMEDIATE; " + std::string(kSchema) +
                           "PRAGMA application_id = " + std::to_string(kApplicationId) +
                           "; PRAGMA user_version = " + std::to_string(kStoreFormat) + "; COMMIT");
        if (code != SQLITE_OK) {
            Failure failure = FromSqlite(file, db, code);
            db.close();
            discard();
            return failure;
        }
    }
    if (::link(fresh.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        // Some file systems have no hard links; a rename that refuses to replace does the same there.
        if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0 &&
            errno != EEXIST) {
            const std::string why = Errno();
            discard();
            return Unwritable(file, "cannot create it (" + why + ")");
        }
    }
    discard();
    // The new name on the disk too, so that a power cut right after the first add keeps the store.
    if (const int folder = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Done{};
}

// Opens the store for writing, creating it (and its folder) when there is none, and begins an
// IMMEDIATE transaction: the write lock is taken first, under the busy timeout, so two writers
// never both read and then find they cannot write.
Status BeginWriting(const std::filesystem::path& file, SqliteDatabase& db)
{
    std::error_code error;
    std::filesystem::create_directories(FolderOf(file), error);
    if (error)
        return Unwritable(file, "cannot create the folder " + FolderOf(file).string() + " (" +
                                    error.message() + ")");
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Unwritable(file, Errno());
        if (auto created = CreateStore(file); !created)
            return created;
    }
    auto opened = OpenForReading(file, db);
    if (!opened)
        return opened.failure();
    if (!*opened)
        return Unwritable(file, "it was removed while being opened; try again");
    if (::access(file.c_str(), W_OK) != 0)
        return Unwritable(file, "no permission to write it");
    if (const int code = db.exec("BEGIN IMMEDIATE"); code != SQLITE_OK)
        return FromSqlite(file, db, db.extendedCode());
    auto contents = Inspect(file, db);
    if (!contents)
        return contents.failure();
    if (*contents == Contents::Rotors) {
        // Writing into a store whose rotors cannot all be read would bury the damage under new
        // rotors; it is refused until the user has dealt with the file.
        if (auto readable = ReadRotors(file, db); !readable)
            return readable.failure();
    }
    if (*contents == Contents::Empty) {
        // A file left empty by a program other than this one: made a store in this same transaction.
        const std::string schema = std::string(kSchema) +
                                   "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version = " + std::to_string(kStoreFormat) + ";";
        if (const int code = db.exec(schema); code != SQLITE_OK)
            return FromSqlite(file, db, db.extendedCode());
    }
    return Done{};
}

// Runs `change` in one write transaction and commits it with the change count raised, or leaves the
// file as it was.
Status Write(const std::filesystem::path& file, const std::function<Status(SqliteDatabase&)>& change)
{
    SqliteDatabase db;
    RollbackUnlessCommitted guard{db};
    if (auto begun = BeginWriting(file, db); !begun)
        return begun;
    if (auto changed = change(db); !changed)
        return changed;
    if (db.exec("UPDATE change_count SET changes = changes + 1") != SQLITE_OK)
        return FromSqlite(file, db, db.extendedCode());
    if (db.exec("COMMIT") != SQLITE_OK)
        return FromSqlite(file, db, db.extendedCode());
    guard.committed = true;
    return Done{};
}

// The id of the rotor of this name, ignoring case and blanks; 0 when there is none.
Outcome<long long> FindId(const std::filesystem::path& file, SqliteDatabase& db, std::string_view name)
{
    SqliteStatement select(db.handle(), "SELECT id FROM rotor WHERE folded_name = ?1");
    select.bind(1, std::string_view(planner::RotorSet::FoldedName(name)));
    const int code = select.step();
    if (code == SQLITE_ROW)
        return select.integer(0);
    if (code == SQLITE_DONE)
        return 0LL;
    return FromSqlite(file, db, code);
}

Failure NameTaken(const OwnRotor& rotor)
{
    return Failure{Problem::BadRotor,
                   "a rotor named \"" + rotor.name + "\" is already in " +
                       std::string(planner::kOwnRotorsMaker) +
                       " (names are compared ignoring case and blanks)",
                   Field::Name, std::nullopt};
}

Failure NoSuchRotor(std::string_view name)
{
    return Failure{Problem::NoSuchRotor,
                   "no rotor named \"" + std::string(name) + "\" in " + std::string(planner::kOwnRotorsMaker),
                   std::nullopt, std::nullopt};
}

bool Exists(const std::filesystem::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 || errno != ENOENT;
}

void BindFigures(SqliteStatement& statement, const OwnRotor& rotor)
{
    statement.bind(1, std::string_view(rotor.name));
    statement.bind(2, rotor.maxSpeedRpm);
    statement.bind(3, rotor.maxRcfG);
    statement.bind(4, rotor.rMaxMm);
    statement.bind(5, rotor.rMinMm);
    statement.bind(6, rotor.rAvMm);
    statement.bind(7, rotor.tubes);
    statement.bind(8, rotor.capacityMl);
    statement.bind(9, rotor.kFactor);
    statement.bind(10, std::string_view(planner::RotorSet::FoldedName(rotor.name)));
}

Status Insert(const std::filesystem::path& file, SqliteDatabase& db, const OwnRotor& rotor)
{
    auto taken = FindId(file, db, rotor.name);
    if (!taken)
        return taken.failure();
    if (*taken != 0)
        return NameTaken(rotor);
    SqliteStatement insert(db.handle(),
                           "INSERT INTO rotor (" + std::string(kRotorColumns) +
                               ", folded_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    BindFigures(insert, rotor);
    if (const int code = insert.step(); code != SQLITE_DONE)
        return FromSqlite(file, db, code);
    return Done{};
}

} // namespace

std::filesystem::path RotorStore::DefaultPath()
{
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        data = std::filesystem::path(home ? home : "/") / ".local" / "share";
    }
    return data / "rotaglen" / "rotors.sqlite";
}

RotorStore::RotorStore(std::filesystem::path file) : file_(std::move(file)) {}

Outcome<std::vector<OwnRotor>> RotorStore::rotors() const
{
    SqliteDatabase db;
    RollbackUnlessCommitted guard{db};
    auto opened = OpenForReading(file_, db);
    if (!opened)
        return opened.failure();
    if (!*opened)
        return std::vector<OwnRotor>{};
    if (db.exec("BEGIN") != SQLITE_OK)
        return FromSqlite(file_, db, db.extendedCode());
    auto contents = Inspect(file_, db);
    if (!contents)
        return contents.failure();
    if (*contents == Contents::Empty)
        return std::vector<OwnRotor>{};
    return ReadRotors(file_, db);
}

Status RotorStore::add(const OwnRotor& rotor)
{
    auto checked = CheckRotor(rotor);
    if (!checked)
        return checked.failure();
    return Write(file_, [&](SqliteDatabase& db) { return Insert(file_, db, *checked); });
}

Status RotorStore::edit(std::string_view name, const OwnRotor& changed)
{
    auto checked = CheckRotor(changed);
    if (!checked)
        return checked.failure();
    if (!Exists(file_))
        return NoSuchRotor(name);
    return Write(file_, [&](SqliteDatabase& db) -> Status {
        auto id = FindId(file_, db, name);
        if (!id)
            return id.failure();
        if (*id == 0)
            return NoSuchRotor(name);
        auto taken = FindId(file_, db, checked->name);
        if (!taken)
            return taken.failure();
        if (*taken != 0 && *taken != *id)
            return NameTaken(*checked);
        SqliteStatement update(db.handle(),
                               "UPDATE rotor SET name = ?1, max_speed_rpm = ?2, max_rcf_g = ?3, "
                               "r_max_mm = ?4, r_min_mm = ?5, r_av_mm = ?6, tubes = ?7, "
                               "capacity_ml = ?8, k_factor = ?9, folded_name = ?10 WHERE id = ?11");
        BindFigures(update, *checked);
        update.bind(11, *id);
        if (const int code = update.step(); code != SQLITE_DONE)
            return FromSqlite(file_, db, code);
        return Done{};
    });
}

Status RotorStore::remove(std::string_view name)
{
    // Nothing to remove from a store that does not exist; do not create one to find that out.
    if (!Exists(file_))
        return NoSuchRotor(name);
    return Write(file_, [&](SqliteDatabase& db) -> Status {
        auto id = FindId(file_, db, name);
        if (!id)
            return id.failure();
        if (*id == 0)
            return NoSuchRotor(name);
        SqliteStatement erase(db.handle(), "DELETE FROM rotor WHERE id = ?1");
        erase.bind(1, *id);
        if (const int code = erase.step(); code != SQLITE_DONE)
            return FromSqlite(file_, db, code);
        return Done{};
    });
}

Outcome<std::size_t> RotorStore::importCsv(std::string_view csvText)
{
    auto parsed = ParseRotorsCsv(csvText);
    if (!parsed)
        return parsed.failure();
    auto written = Write(file_, [&](SqliteDatabase& db) -> Status {
        for (const auto& [row, rotor] : *parsed) {
            if (auto inserted = Insert(file_, db, rotor); !inserted) {
                Failure failure = inserted.failure();
                if (failure.problem == Problem::BadRotor) {
                    failure.row = row;
                    failure.reason = "row " + std::to_string(row) + ": " + failure.reason;
                }
                return failure;
            }
        }
        return Done{};
    });
    if (!written)
        return written.failure();
    return parsed->size();
}

Outcome<std::string> RotorStore::exportCsv() const
{
    auto all = rotors();
    if (!all)
        return all.failure();
    return RotorsCsv(*all);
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
    SqliteDatabase db;
    RollbackUnlessCommitted guard{db};
    const auto fail = [&](const Failure& failure) {
        stamp.problem = failure.reason;
        return stamp;
    };
    auto opened = OpenForReading(file_, db);
    if (!opened)
        return fail(opened.failure());
    if (db.exec("BEGIN") != SQLITE_OK)
        return fail(FromSqlite(file_, db, db.extendedCode()));
    auto contents = Inspect(file_, db);
    if (!contents)
        return fail(contents.failure());
    if (*contents == Contents::Rotors) {
        SqliteStatement select(db.handle(), "SELECT changes FROM change_count");
        if (const int code = select.step(); code != SQLITE_ROW)
            return fail(FromSqlite(file_, db, code));
        stamp.changes = select.integer(0);
    }
    return stamp;
}

PlannerRotors LoadPlannerRotors(const RotorStore& store)
{
    auto own = store.rotors();
    if (!own)
        return PlannerRotors{planner::RotorSet::Catalogue(), own.failure()};
    return PlannerRotors{planner::RotorSet::WithOwnRotors(ToPlannerRotors(*own)), std::nullopt};
}

} // namespace rotaglen::rotorstore
