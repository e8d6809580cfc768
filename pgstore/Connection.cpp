#include "pgstore/Connection.h"

#include <cstdio>
#include <vector>

#include <libpq-fe.h>

#include "pgstore/StoreAddress.h"

namespace rotaglen::pgstore {

void Rows::Clear::operator()(pg_result* result) const { PQclear(result); }
void Connection::Finish::operator()(pg_conn* connection) const { PQfinish(connection); }

int Rows::count() const { return PQntuples(result_.get()); }

bool Rows::isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }

std::string_view Rows::text(int row, int column) const
{
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

int Rows::column(std::string_view name) const
{
    for (int at = 0; at < PQnfields(result_.get()); ++at) {
        if (name == PQfname(result_.get(), at))
            return at;
    }
    return -1;
}

std::string OneLine(std::string_view message)
{
    std::string line;
    bool broken = false;
    for (const char c : message) {
        if (c == '\n' || c == '\r') {
            broken = true;
            continue;
        }
        if (broken && (c == '\t' || c == ' '))
            continue;
        if (broken && !line.empty())
            line += "; ";
        broken = false;
        line += c == '\t' ? ' ' : c;
    }
    return line;
}

namespace {

// The server's notices would otherwise go to standard error as libpq writes them, several lines
// each, between the program's own messages: "role ... is already a member of role ..." when a second
// database is made a store on the same server. A notice tells of something done as asked, and is
// dropped; a warning, which a user may need, is said in one line naming the store.
void OnNotice(void* shown, const PGresult* notice)
{
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity == nullptr || std::string_view(severity) != "WARNING")
        return;
    const char* primary = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
    const std::string line = *static_cast<const std::string*>(shown) + ": the facility's server warns: " +
                             OneLine(primary != nullptr ? primary : "") + "\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

Outcome<Connection> Connection::Open(std::string_view conninfo)
{
    ShownAddress address = ShowAddress(conninfo);
    Connection connection;
    connection.shown_ = std::move(address.shown);
    if (!address.readable)
        return connection.failure(
            Problem::StoreUnreadable,
            "cannot reach the facility store: libpq cannot read it as a connection string");
    // The string is libpq's dbname, expanded as a connection string; the application's name is only
    // a fallback, so that the string or PGAPPNAME can still give another.
    const std::string given(conninfo);
    const char* const keywords[] = {"dbname", "fallback_application_name", nullptr};
    const char* const values[] = {given.c_str(), "rotaglen", nullptr};
    connection.connection_.reset(PQconnectdbParams(keywords, values, 1));
    if (!connection.connection_)
        return connection.failure(Problem::StoreUnwritable, "cannot reach the facility store: out of memory");
    connection.noticeName_ = std::make_unique<std::string>(connection.shown_);
    PQsetNoticeReceiver(connection.connection_.get(), OnNotice, connection.noticeName_.get());
    if (PQstatus(connection.connection_.get()) != CONNECTION_OK) {
        const std::string why = OneLine(PQerrorMessage(connection.connection_.get()));
        // libpq can repeat a piece of the string it could not read, which may be the password.
        return connection.failure(Problem::StoreUnwritable,
                                  "cannot reach the facility store: " +
                                      (HoldsSecret(why, address.secrets)
                                           ? std::string("libpq could not use the connection string")
                                           : why));
    }
    // Names, rotors' included, are UTF-8 on both sides, whatever PGCLIENTENCODING says.
    if (PQsetClientEncoding(connection.connection_.get(), "UTF8") != 0)
        return connection.failure(Problem::StoreUnwritable,
                                  "the facility store cannot speak UTF-8: " +
                                      OneLine(PQerrorMessage(connection.connection_.get())));
    if (auto set = connection.exec("SELECT pg_catalog.set_config('search_path', '', false)"); !set)
        return set.error();
    return connection;
}

Outcome<Rows> Connection::exec(std::string_view sql, std::span<const Parameter> parameters)
{
    const std::string text(sql);
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const Parameter& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    Rows rows;
    rows.result_.reset(PQexecParams(connection_.get(), text.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = rows.result_ ? PQresultStatus(rows.result_.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        lastState_.clear();
        return rows;
    }
    const char* state = rows.result_ ? PQresultErrorField(rows.result_.get(), PG_DIAG_SQLSTATE) : nullptr;
    const char* primary =
        rows.result_ ? PQresultErrorField(rows.result_.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    lastState_ = state != nullptr ? state : "";
    // No result, or one without a message of the server's: the connection itself failed.
    const std::string why = OneLine(primary != nullptr ? primary : PQerrorMessage(connection_.get()));
    if (PQstatus(connection_.get()) != CONNECTION_OK)
        return failure(Problem::StoreUnwritable, "lost the connection to the facility store: " + why);
    return failure(Problem::StoreUnwritable, why);
}

Failure Connection::failure(Problem problem, std::string_view what) const
{
    return Failure{problem, shown_ + ": " + std::string(what), std::nullopt, std::nullopt};
}

Failure Connection::failure(std::string_view what, const Failure& why) const
{
    Failure put = why;
    const std::string prefix = shown_ + ": ";
    const std::string_view reason = std::string_view(why.reason).starts_with(prefix)
                                        ? std::string_view(why.reason).substr(prefix.size())
                                        : why.reason;
    put.reason = prefix + std::string(what) + ": " + std::string(reason);
    return put;
}

} // namespace rotaglen::pgstore
