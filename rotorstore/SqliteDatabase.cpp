#include "rotorstore/SqliteDatabase.h"

#include <sqlite3.h>

namespace rotaglen::rotorstore {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
{
    prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }

void SqliteStatement::bind(int index, std::optional<double> value)
{
    if (value)
        sqlite3_bind_double(statement_, index, *value);
    else
        sqlite3_bind_null(statement_, index);
}

void SqliteStatement::bind(int index, std::string_view text)
{
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const std::optional<std::string>& text)
{
    if (text)
        bind(index, std::string_view(*text));
    else
        sqlite3_bind_null(statement_, index);
}

void SqliteStatement::bind(int index, long long value) { sqlite3_bind_int64(statement_, index, value); }

int SqliteStatement::step() { return statement_ ? sqlite3_step(statement_) : prepareCode_; }

void SqliteStatement::reset()
{
    if (statement_)
        sqlite3_reset(statement_);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(statement_); }

std::string SqliteStatement::columnName(int column) const
{
    const char* name = sqlite3_column_name(statement_, column);
    return name ? std::string(name) : std::string();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool SqliteStatement::isNumber(int column) const
{
    const int type = sqlite3_column_type(statement_, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool SqliteStatement::isInteger(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

bool SqliteStatement::isText(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_TEXT;
}

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::optional<double> SqliteStatement::optionalReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

long long SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::text(int column) const
{
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

SqliteDatabase::~SqliteDatabase() { close(); }

int SqliteDatabase::open(const std::string& path, int flags)
{
    close();
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    if (code != SQLITE_OK)
        return code;
    sqlite3_extended_result_codes(db_, 1);
    return SQLITE_OK;
}

int SqliteDatabase::exec(std::string_view sql)
{
    const std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

int SqliteDatabase::extendedCode() const { return db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM; }

std::string SqliteDatabase::message() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

void SqliteDatabase::close()
{
    // Statements are finalised by their owners before the database goes; close_v2 waits for strays.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

} // namespace rotaglen::rotorstore
