// A connection to the facility store, on a real server: made by libpq's conventions (a password in
// the string, the service file, the password file, sslmode), failing in one line that names the
// store without its password, and running statements with bound values only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "WithPostgres.h"
#include "pgstore/Connection.h"

namespace rotaglen::pgstore::testing {
namespace {

namespace fs = std::filesystem;

// An environment variable set for one test, and put back after it.
class SetVariable {
public:
    SetVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* before = std::getenv(name))
            before_ = before;
        ::setenv(name, value.c_str(), 1);
    }
    ~SetVariable()
    {
        if (before_)
            ::setenv(name_, before_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    SetVariable(const SetVariable&) = delete;
    SetVariable& operator=(const SetVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

class FacilityConnection : public WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 's3cret-Pass'");
    }

    // The test database as a URI, the socket's folder given as the host parameter.
    std::string uri(const std::string& userAndPassword) const
    {
        return "postgresql://" + userAndPassword + "@/" + std::string(kDatabase) +
               "?host=" + server().folder().string();
    }

    std::string firstValue(Connection& connection, std::string_view sql)
    {
        auto rows = connection.exec(sql);
        if (!rows)
            return "error: " + rows.error().reason;
        return rows->count() == 1 ? std::string(rows->text(0, 0)) : "rows: " + std::to_string(rows->count());
    }
};

TEST_F(FacilityConnection, BindsValuesAndReadsNoSchemaOfAnyonesByDefault)
{
    auto connection = Connection::Open(conninfo());
    ASSERT_TRUE(connection) << connection.error().reason;
    const std::string hostile = "x'); DROP TABLE rotor; --";
    auto rows =
        connection.value().exec("SELECT $1::text, $2::text IS NULL, length($1)", {hostile, std::nullopt});
    ASSERT_TRUE(rows) << rows.error().reason;
    EXPECT_EQ(rows->text(0, 0), hostile);
    EXPECT_EQ(rows->text(0, 1), "t");
    EXPECT_EQ(rows->text(0, 2), std::to_string(hostile.size()));
    EXPECT_EQ(firstValue(connection.value(), "SHOW search_path"), "");
    EXPECT_EQ(firstValue(connection.value(), "SHOW client_encoding"), "UTF8");
    EXPECT_EQ(firstValue(connection.value(),
                         "SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()"),
              "rotaglen");
}

// A string that is neither a URI nor words is a database's name to libpq, found with the rest of
// libpq's defaults (here PGHOST and PGUSER).
TEST_F(FacilityConnection, TakesAPlainNameForTheDatabasesAsLibpqDoes)
{
    const SetVariable host("PGHOST", server().folder().string());
    const SetVariable user("PGUSER", std::string(PostgresServer::kSuperuser));
    auto connection = Connection::Open(std::string(kDatabase));
    ASSERT_TRUE(connection) << connection.error().reason;
    EXPECT_EQ(connection.value().shown(), kDatabase);
    EXPECT_EQ(firstValue(connection.value(), "SELECT current_database()"), kDatabase);
}

TEST_F(FacilityConnection, ARefusedStatementIsOneLineNamingTheStoreAndKeepsItsState)
{
    auto connection = Connection::Open(uri("lab_user:s3cret-Pass"));
    ASSERT_TRUE(connection) << connection.error().reason;
    auto rows = connection.value().exec("SELECT * FROM public.nothing_here");
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().reason, uri("lab_user") + ": relation \"public.nothing_here\" does not exist");
    EXPECT_EQ(connection.value().lastState(), "42P01");
    ASSERT_TRUE(connection.value().exec("SELECT 1"));
    EXPECT_EQ(connection.value().lastState(), "");
}

TEST_F(FacilityConnection, AServerNotRunningIsSaidInOneLineNamingTheStoreWithoutItsPassword)
{
    server().stop();
    auto connection = Connection::Open(uri("lab_user:s3cret-Pass"));
    ASSERT_FALSE(connection);
    const std::string& reason = connection.error().reason;
    EXPECT_EQ(connection.error().problem, Problem::StoreUnwritable);
    EXPECT_TRUE(reason.starts_with(uri("lab_user") +
                                   ": cannot reach the facility store: connection to server on socket"))
        << reason;
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
}

TEST_F(FacilityConnection, APasswordInTheStringIsUsedAndNeverShown)
{
    auto connection = Connection::Open(uri("lab_user:s3cret-Pass"));
    ASSERT_TRUE(connection) << connection.error().reason;
    EXPECT_EQ(connection.value().shown(), uri("lab_user"));
    EXPECT_EQ(firstValue(connection.value(), "SELECT current_user"), "lab_user");

    auto refused = Connection::Open(conninfo("lab_user") + " password='wrong-Guess'");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().reason.find("password authentication failed for user \"lab_user\""),
              std::string::npos)
        << refused.error().reason;
    EXPECT_EQ(refused.error().reason.find("wrong-Guess"), std::string::npos) << refused.error().reason;
    EXPECT_TRUE(refused.error().reason.starts_with(conninfo("lab_user") + ": ")) << refused.error().reason;
}

// A lab PC names the store by a service; its host and user are in the service file, the password in
// the password file, as psql finds them.
TEST_F(FacilityConnection, FindsTheServiceFileAndThePasswordFileAsPsqlDoes)
{
    const fs::path services = server().folder() / "pg_service.conf";
    const fs::path passwords = server().folder() / "pgpass";
    std::ofstream(services) << "[facility]\nhost=" << server().folder().string() << "\nuser=lab_user\n";
    std::ofstream(passwords) << server().folder().string() << ":5432:" << kDatabase
                             << ":lab_user:s3cret-Pass\n";
    fs::permissions(passwords, fs::perms::owner_read | fs::perms::owner_write);
    const SetVariable serviceFile("PGSERVICEFILE", services.string());
    const SetVariable passwordFile("PGPASSFILE", passwords.string());

    auto connection = Connection::Open("postgresql:///facility?service=facility");
    ASSERT_TRUE(connection) << connection.error().reason;
    EXPECT_EQ(firstValue(connection.value(), "SELECT current_user || ' ' || current_database()"),
              "lab_user facility");

    // Without the password file the server asks for the password, and libpq has none to give.
    const SetVariable noPasswords("PGPASSFILE", (server().folder() / "no-such-file").string());
    auto refused = Connection::Open("postgresql:///facility?service=facility");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().reason.find("password"), std::string::npos) << refused.error().reason;
}

TEST_F(FacilityConnection, TakesSslmodeAsLibpqDoes)
{
    auto connection = Connection::Open(conninfo() + " sslmode=always");
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error().reason,
              conninfo() +
                  " sslmode=always: cannot reach the facility store: invalid sslmode value: \"always\"");
    // Over a Unix socket libpq uses no TLS, whatever sslmode asks for.
    auto local = Connection::Open(conninfo() + " sslmode=prefer");
    ASSERT_TRUE(local) << local.error().reason;
}

// libpq's message about a string it cannot read can repeat any piece of it, the password too.
TEST(FacilityConnectionString, ThatLibpqCannotReadIsRefusedWithoutRepeatingIt)
{
    for (const char* given :
         {"host=db password='s3cret", "postgresql://alice@db/rotaglen?password=s3cret%zz"}) {
        auto connection = Connection::Open(given);
        ASSERT_FALSE(connection);
        EXPECT_EQ(connection.error().problem, Problem::StoreUnreadable);
        EXPECT_EQ(connection.error().reason,
                  "a PostgreSQL connection string that libpq cannot read: cannot reach the "
                  "facility store: libpq cannot read it as a connection string");
    }
}

} // namespace
} // namespace rotaglen::pgstore::testing
