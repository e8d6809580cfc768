#pragma once

// One connection to the facility's PostgreSQL database, made by libpq from the store's connection
// string exactly as psql would make it (service file, ~/.pgpass, PG* variables, sslmode and the rest
// are libpq's, never overridden here). Every failure is one line that names the store by its string
// without the password (StoreAddress.h) and says why.
//
// Every statement is a text of this program's with its values bound as $1, $2, ...: nothing read
// from a user or a row is ever made part of SQL. The session reads names from no schema of anyone's
// (an empty search_path): every name a statement uses is written with its schema, so that nobody's
// table, function or operator can stand in for the ones meant.

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rotorstore/StoreOutcome.h"

struct pg_conn;
struct pg_result;

namespace rotaglen::pgstore {

using rotorstore::Done;
using rotorstore::Failure;
using rotorstore::Outcome;
using rotorstore::Problem;
using rotorstore::Status;

// A value bound to a statement's $n, in PostgreSQL's text form, or NULL.
using Parameter = std::optional<std::string>;

// The rows a statement gave, in PostgreSQL's text form.
class Rows {
public:
    int count() const;
    bool isNull(int row, int column) const;
    std::string_view text(int row, int column) const;
    // The column of that name, or -1.
    int column(std::string_view name) const;

private:
    friend class Connection;
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> result_;
};

class Connection {
public:
    // Connected, or why not in one line naming the store ("<store>: cannot reach the facility
    // store: ..."): the server unreachable, refused, the string unreadable.
    static Outcome<Connection> Open(std::string_view conninfo);

    // The store as every message names it: its string without the password.
    const std::string& shown() const { return shown_; }

    // One statement of this program's, its values bound to $1, $2, ...; a refusal is one line
    // naming the store, and its SQLSTATE is kept for lastState().
    Outcome<Rows> exec(std::string_view sql, std::span<const Parameter> parameters = {});
    Outcome<Rows> exec(std::string_view sql, std::initializer_list<Parameter> parameters)
    {
        return exec(sql, std::span<const Parameter>(parameters.begin(), parameters.size()));
    }
    // The SQLSTATE of the last statement that failed ("42501": not allowed), "" when it ran.
    const std::string& lastState() const { return lastState_; }

    // "<store>: <what>", as the store's own failures say it.
    Failure failure(Problem problem, std::string_view what) const;
    // A failure of this store's with "<what>: " put before its reason, after the store's name.
    Failure failure(std::string_view what, const Failure& why) const;

    // `body` (giving an Outcome) run in one transaction: committed when it succeeds, rolled back
    // when it fails, its failure and lastState() kept.
    template <class Body> auto transaction(Body&& body) -> decltype(body());

private:
    Connection() = default;
    struct Finish {
        void operator()(pg_conn* connection) const;
    };
    // The store's name as the server's warnings are said with, where libpq's receiver finds it
    // however often the connection is moved; made before the connection and gone after it.
    std::unique_ptr<std::string> noticeName_;
    std::unique_ptr<pg_conn, Finish> connection_;
    std::string shown_;
    std::string lastState_;
};

template <class Body> auto Connection::transaction(Body&& body) -> decltype(body())
{
    if (auto begun = exec("BEGIN"); !begun)
        return begun.error();
    auto result = body();
    if (!result) {
        const std::string state = lastState_;
        exec("ROLLBACK");
        lastState_ = state;
        return result;
    }
    if (auto committed = exec("COMMIT"); !committed)
        return committed.error();
    return result;
}

// libpq's and the server's messages, several lines with tabs, as one line.
std::string OneLine(std::string_view message);

} // namespace rotaglen::pgstore
