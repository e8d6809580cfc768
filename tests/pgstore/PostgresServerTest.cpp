// The test server itself: it starts, answers on its socket only, runs as no superuser of the
// machine, and leaves no process and no folder behind, neither when stopped nor when the program
// that started it is killed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <libpq-fe.h>

#include "PostgresServer.h"
#include "WithPostgres.h"

namespace rotaglen::pgstore::testing {
namespace {

namespace fs = std::filesystem;

// Gone, or a zombie waiting for an init that never reaps (as in many containers).
bool ProcessIsGone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

std::string FirstValue(PGconn* connection, const char* sql)
{
    PGresult* result = PQexec(connection, sql);
    std::string value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                            ? PQgetvalue(result, 0, 0)
                            : std::string("error: ") + PQresultErrorMessage(result);
    PQclear(result);
    return value;
}

// The real uid the process runs as, from /proc; -1 when it cannot be read.
long ProcessUid(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        long uid = -1;
        if (line.starts_with("Uid:") && (std::istringstream(line.substr(4)) >> uid))
            return uid;
    }
    return -1;
}

TEST(PostgresServer, StartsAnswersOnItsSocketOnlyAndStopsLeavingNothing)
{
    auto started = PostgresServer::Start();
    if (const std::string* reason = std::get_if<std::string>(&started))
        GTEST_SKIP() << "no PostgreSQL server for this test: " << *reason;
    auto& server = *std::get<std::unique_ptr<PostgresServer>>(started);
    const fs::path folder = server.folder();
    const pid_t pid = server.serverPid();
    ASSERT_TRUE(fs::exists(folder / ".s.PGSQL.5432"));
    ASSERT_FALSE(ProcessIsGone(pid));
    // PostgreSQL must not run as root; as root, the tests give it `nobody`.
    const long uid = ProcessUid(pid);
    EXPECT_GT(uid, 0) << "the server runs as root, or its uid cannot be read";

    PGconn* connection = PQconnectdb(server.conninfo("postgres").c_str());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    EXPECT_EQ(FirstValue(connection, "SELECT 1 + 1"), "2");
    EXPECT_EQ(FirstValue(connection, "SHOW listen_addresses"), "") << "the server listens on TCP";
    EXPECT_EQ(FirstValue(connection, "SELECT split_part(current_setting('server_version'), '.', 1)"), "15");
    PQfinish(connection);

    server.stop();
    EXPECT_TRUE(ProcessIsGone(pid));
    EXPECT_FALSE(fs::exists(folder));
}

// A test program that crashes or is killed by ctest's timeout runs no destructor; the guard cleans
// up all the same. The waiting is bounded only so that a broken guard fails the test instead of
// hanging it.
TEST(PostgresServer, IsStoppedAndRemovedWhenTheProgramThatStartedItIsKilled)
{
    if (::access((std::string(PostgresServer::kBinaries) + "/postgres").c_str(), X_OK) != 0)
        GTEST_SKIP() << "no PostgreSQL server for this test: no " << PostgresServer::kBinaries << "/postgres";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ends[0]);
        auto started = PostgresServer::Start();
        std::string said = "none";
        if (auto* server = std::get_if<std::unique_ptr<PostgresServer>>(&started))
            said = std::to_string((*server)->serverPid()) + " " + (*server)->folder().string();
        [[maybe_unused]] const auto written = ::write(ends[1], said.data(), said.size());
        ::close(ends[1]);
        ::raise(SIGKILL);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got = 0; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (said == "none")
        GTEST_SKIP() << "no PostgreSQL server for this test: the killed program could not start one";
    const auto space = said.find(' ');
    ASSERT_NE(space, std::string::npos) << said;
    const pid_t pid = static_cast<pid_t>(std::stol(said.substr(0, space)));
    const fs::path folder = said.substr(space + 1);

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!ProcessIsGone(pid) || fs::exists(folder)) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ProcessIsGone(pid));
    EXPECT_FALSE(fs::exists(folder));
}

// The server asks every role but the test's superuser for its password, as a facility's does.
class TestServer : public WithPostgres {};

TEST_F(TestServer, AsksEveryRoleButTheSuperuserForItsPassword)
{
    AsSuperuser("CREATE ROLE lab_user LOGIN PASSWORD 'lab-pass'");
    EXPECT_EQ(RunSql(conninfo("lab_user") + " password=lab-pass", "SELECT 1"), "");
    EXPECT_NE(
        RunSql(conninfo("lab_user") + " password=wrong", "SELECT 1").find("password authentication failed"),
        std::string::npos);
}

} // namespace
} // namespace rotaglen::pgstore::testing
