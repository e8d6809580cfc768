#pragma once

// Each test gets a server of its own (PostgresServer), started before it and stopped after it,
// passed or failed, with one database, kDatabase, made empty for it. Where no server can be started
// here the test is skipped, saying why in one line, and the rest of the tests run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <libpq-fe.h>

#include "PostgresServer.h"

namespace rotaglen::pgstore::testing {

// What psql would do with one statement: the server's error message, or "" when it ran.
inline std::string RunSql(const std::string& conninfo, const std::string& sql)
{
    PGconn* connection = PQconnectdb(conninfo.c_str());
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(connection);
    return error;
}

class WithPostgres : public ::testing::Test {
protected:
    static constexpr std::string_view kDatabase = "facility";

    void SetUp() override
    {
        auto started = PostgresServer::Start();
        if (const std::string* reason = std::get_if<std::string>(&started))
            GTEST_SKIP() << "no PostgreSQL server for this test: " << *reason;
        server_ = std::move(std::get<std::unique_ptr<PostgresServer>>(started));
        ASSERT_EQ(RunSql(server_->conninfo("postgres"), "CREATE DATABASE " + std::string(kDatabase)), "");
    }

    void TearDown() override { server_.reset(); }

    PostgresServer& server() const { return *server_; }
    // The test database as the superuser, or as `user`.
    std::string conninfo(std::string_view user = PostgresServer::kSuperuser) const
    {
        return server_->conninfo(kDatabase, user);
    }
    // Runs as the superuser in the test database, and fails the test where the server refuses it.
    void AsSuperuser(const std::string& sql) const { ASSERT_EQ(RunSql(conninfo(), sql), "") << sql; }

private:
    std::unique_ptr<PostgresServer> server_;
};

} // namespace rotaglen::pgstore::testing
