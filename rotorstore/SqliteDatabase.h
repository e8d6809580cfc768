#pragma once

// A thin owner of a SQLite connection and its statements, so that every path out of a store call
// finalises and closes. Values go in through bound parameters only, never through SQL text.

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rotaglen::rotorstore {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int prepareCode() const { return prepareCode_; }
    void bind(int index, double value);
    void bind(int index, std::optional<double> value);
    void bind(int index, std::string_view text);
    void bind(int index, const std::optional<std::string>& text);
    void bind(int index, long long value);
    int step();   // SQLITE_ROW, SQLITE_DONE or an error code
    void reset(); // to be stepped again, with new values bound

    // The columns of a row, by the names the statement gives them: for a column of a table, its name.
    int columnCount() const;
    std::string columnName(int column) const;

    bool isNull(int column) const;
    bool isNumber(int column) const; // an integer or a real
    bool isInteger(int column) const;
    bool isText(int column) const;
    double real(int column) const;
    std::optional<double> optionalReal(int column) const;
    long long integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepareCode_ = 0;
};

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    int open(const std::string& path, int flags); // SQLITE_OK or the error
    sqlite3* handle() const { return db_; }
    int exec(std::string_view sql); // statements without values only
    int extendedCode() const;
    std::string message() const; // what SQLite says about the last error
    void close();

private:
    sqlite3* db_ = nullptr;
};

} // namespace rotaglen::rotorstore
