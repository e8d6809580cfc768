// rotaglen-cli loads SQLite when the store of the lab's own rotors is first opened, not before
// main. Most runs open no store: there is none until the lab adds a rotor, and --help and bad
// usage never open it. Loading the library and binding its symbols at start cost each of those
// runs about a quarter of a millisecond, paid again by every run of a script that calls the tool
// thousands of times.
//
// The store calls SQLite's functions as usual; these definitions of the few it calls stand in
// for the library's, loading it on the first call. They are hidden, so the linker binds the
// store's calls to them inside the program and leaves libsqlite3 out of the program's needed
// libraries, and the library, once loaded, still binds its own calls to itself.

#include <cstdarg>
#include <string>

#include <dlfcn.h>

#pragma GCC visibility push(hidden)
#include <sqlite3.h>
#pragma GCC visibility pop

namespace {

struct Library {
    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_close_v2) close_v2 = nullptr;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes = nullptr;
    decltype(&::sqlite3_extended_errcode) extended_errcode = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_db_config) db_config = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_bind_double) bind_double = nullptr;
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_null) bind_null = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_column_type) column_type = nullptr;
    decltype(&::sqlite3_column_double) column_double = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
};

template <class Function> bool Bind(void* handle, const char* name, Function& entry)
{
    entry = reinterpret_cast<Function>(dlsym(handle, name));
    return entry != nullptr;
}

// Why the library is not there, for the message of a store that does not open.
std::string& LoadProblem()
{
    static std::string problem;
    return problem;
}

// The library as the package depends on it, by its soname; nothing when it cannot be loaded or
// lacks a function, and then no store opens.
const Library* Load()
{
    constexpr const char* kSoname = "libsqlite3.so.0";
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        LoadProblem() = std::string("SQLite cannot be loaded: ") + (why != nullptr ? why : kSoname);
        return nullptr;
    }
    static Library library;
    const bool complete =
        Bind(handle, "sqlite3_open_v2", library.open_v2) &&
        Bind(handle, "sqlite3_close_v2", library.close_v2) &&
        Bind(handle, "sqlite3_extended_result_codes", library.extended_result_codes) &&
        Bind(handle, "sqlite3_extended_errcode", library.extended_errcode) &&
        Bind(handle, "sqlite3_errmsg", library.errmsg) &&
        Bind(handle, "sqlite3_busy_timeout", library.busy_timeout) &&
        Bind(handle, "sqlite3_get_autocommit", library.get_autocommit) &&
        Bind(handle, "sqlite3_exec", library.exec) && Bind(handle, "sqlite3_db_config", library.db_config) &&
        Bind(handle, "sqlite3_reset", library.reset) &&
        Bind(handle, "sqlite3_prepare_v2", library.prepare_v2) &&
        Bind(handle, "sqlite3_finalize", library.finalize) && Bind(handle, "sqlite3_step", library.step) &&
        Bind(handle, "sqlite3_bind_double", library.bind_double) &&
        Bind(handle, "sqlite3_bind_int64", library.bind_int64) &&
        Bind(handle, "sqlite3_bind_null", library.bind_null) &&
        Bind(handle, "sqlite3_bind_text", library.bind_text) &&
        Bind(handle, "sqlite3_column_type", library.column_type) &&
        Bind(handle, "sqlite3_column_double", library.column_double) &&
        Bind(handle, "sqlite3_column_int64", library.column_int64) &&
        Bind(handle, "sqlite3_column_text", library.column_text) &&
        Bind(handle, "sqlite3_column_bytes", library.column_bytes);
    if (!complete) {
        LoadProblem() =
            std::string("SQLite cannot be loaded: ") + kSoname + " lacks a function the store calls";
        dlclose(handle);
        return nullptr;
    }
    return &library;
}

const Library* Loaded()
{
    static const Library* const library = Load();
    return library;
}

// What a failed open hands back where the library is not there, as SQLite hands back a connection
// that can only say why it failed and be closed.
char unopened;
sqlite3* const kUnopened = reinterpret_cast<sqlite3*>(&unopened);

// Every call but the opening one takes a connection or statement that only an open gives, so the
// library is there, or the connection is kUnopened and the call is refused.
template <class Result, class... Parameters, class... Arguments>
Result Call(Result (*Library::*entry)(Parameters...), Result refused, Arguments... arguments)
{
    const Library* library = Loaded();
    return library != nullptr ? (library->*entry)(arguments...) : refused;
}

} // namespace

extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs)
{
    if (Loaded() == nullptr) {
        *db = kUnopened;
        return SQLITE_CANTOPEN;
    }
    return Loaded()->open_v2(filename, db, flags, vfs);
}

int sqlite3_close_v2(sqlite3* db) { return Call(&Library::close_v2, SQLITE_OK, db); }

int sqlite3_extended_result_codes(sqlite3* db, int on)
{
    return Call(&Library::extended_result_codes, SQLITE_MISUSE, db, on);
}

int sqlite3_extended_errcode(sqlite3* db) { return Call(&Library::extended_errcode, SQLITE_CANTOPEN, db); }

const char* sqlite3_errmsg(sqlite3* db) { return Call(&Library::errmsg, LoadProblem().c_str(), db); }

int sqlite3_busy_timeout(sqlite3* db, int ms) { return Call(&Library::busy_timeout, SQLITE_MISUSE, db, ms); }

int sqlite3_get_autocommit(sqlite3* db) { return Call(&Library::get_autocommit, 1, db); }

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* context,
                 char** error)
{
    return Call(&Library::exec, SQLITE_MISUSE, db, sql, callback, context, error);
}

// Variadic in SQLite; the store sets only the switches that take an int and where to write it back.
int sqlite3_db_config(sqlite3* db, int option, ...)
{
    va_list arguments;
    va_start(arguments, option);
    const int value = va_arg(arguments, int);
    int* const set = va_arg(arguments, int*);
    va_end(arguments);
    const Library* library = Loaded();
    return library != nullptr ? library->db_config(db, option, value, set) : SQLITE_MISUSE;
}

int sqlite3_reset(sqlite3_stmt* statement) { return Call(&Library::reset, SQLITE_MISUSE, statement); }

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail)
{
    if (Loaded() == nullptr)
        *statement = nullptr;
    return Call(&Library::prepare_v2, SQLITE_MISUSE, db, sql, bytes, statement, tail);
}

int sqlite3_finalize(sqlite3_stmt* statement) { return Call(&Library::finalize, SQLITE_OK, statement); }

int sqlite3_step(sqlite3_stmt* statement) { return Call(&Library::step, SQLITE_MISUSE, statement); }

int sqlite3_bind_double(sqlite3_stmt* statement, int index, double value)
{
    return Call(&Library::bind_double, SQLITE_MISUSE, statement, index, value);
}

int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value)
{
    return Call(&Library::bind_int64, SQLITE_MISUSE, statement, index, value);
}

int sqlite3_bind_null(sqlite3_stmt* statement, int index)
{
    return Call(&Library::bind_null, SQLITE_MISUSE, statement, index);
}

int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* text, int bytes,
                      void (*destructor)(void*))
{
    return Call(&Library::bind_text, SQLITE_MISUSE, statement, index, text, bytes, destructor);
}

int sqlite3_column_type(sqlite3_stmt* statement, int column)
{
    return Call(&Library::column_type, SQLITE_NULL, statement, column);
}

double sqlite3_column_double(sqlite3_stmt* statement, int column)
{
    return Call(&Library::column_double, 0.0, statement, column);
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column)
{
    return Call(&Library::column_int64, sqlite3_int64{0}, statement, column);
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column)
{
    return Call(&Library::column_text, static_cast<const unsigned char*>(nullptr), statement, column);
}

int sqlite3_column_bytes(sqlite3_stmt* statement, int column)
{
    return Call(&Library::column_bytes, 0, statement, column);
}

} // extern "C"
