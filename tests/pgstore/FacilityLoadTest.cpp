// The run log in the facility store under load and faults, against a real PostgreSQL server: many
// PCs logging at once while some are killed and the server is restarted, and a connection dropped
// in the middle of a write. Every life rule here is written for the test.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <libpq-fe.h>

#include "WithPostgres.h"
#include "pgstore/FacilityRegister.h"
#include "pgstore/FacilitySchema.h"
#include "rotorlog/LogDates.h"

namespace rotaglen::pgstore {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using testing::RunSql;
using testing::WithPostgres;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
// A fixed noon on 1 June 2026 stands in for the clock in the calls below, so what a rule answers
// does not depend on the day the test is run.
const Instant kNow = Instant(D(2026, 6, 1)) + hours(12);
constexpr long long kLimit = 150; // the runs serial L1's rule allows
const char* const kSerials[] = {"L1", "L2", "L3", "L4"};

RegisteredRotor Serial(std::string serial)
{
    RegisteredRotor rotor;
    rotor.serial = std::move(serial);
    rotor.model = "SW 41Ti";
    rotor.made = D(2020, 1, 1);
    return rotor;
}

// Each run starts an hour before `kNow`, so it lies in the past for the store. Serial and user are
// the caller's concern only in part: the user is fixed as "ada", the role the clients log in as.
LoggedRun ARun(std::string serial)
{
    LoggedRun run;
    run.serial = std::move(serial);
    run.at = kNow - hours(1);
    run.user = "ada";
    run.rpm = 30000;
    run.minutes = 1;
    return run;
}

// The rows a query gives as the superuser, each as its columns joined by "|".
std::vector<std::string> Rows(const std::string& conninfo, const std::string& sql)
{
    std::vector<std::string> rows;
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    // The status is tested in the loop condition, so a failed query gives no rows, just as an
    // empty table does. A caller that expects no rows needs another check beside this one.
    for (int row = 0; PQresultStatus(result) == PGRES_TUPLES_OK && row < PQntuples(result); ++row) {
        std::string line;
        for (int column = 0; column < PQnfields(result); ++column)
            line += (column ? "|" : "") + std::string(PQgetvalue(result, row, column));
        rows.push_back(line);
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

// Gives each test an initialised store and two login roles: boss, a manager, and ada, a plain
// user.
class FacilityLoadTest : public WithPostgres {
protected:
    void SetUp() override
    {
        WithPostgres::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be looked for here before a connection is tried.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto connection = Connection::Open(conninfo());
        ASSERT_TRUE(connection) << connection.error().reason;
        ASSERT_TRUE(InitStore(connection.value()));
        AsSuperuser("CREATE ROLE boss LOGIN PASSWORD 'boss-pass' IN ROLE rotaglen_manager");
        AsSuperuser("CREATE ROLE ada LOGIN PASSWORD 'ada-pass' IN ROLE rotaglen_user");
    }
    // Relies on the passwords set in SetUp being the role's name and "-pass": as("ada") adds "
    // password=ada-pass". A role created with another pattern could not log in through this.
    std::string as(const std::string& role) const { return conninfo(role) + " password=" + role + "-pass"; }
};

// A lab PC logging runs until told to stop: each run the store says it logged is written to
// `report` ("<entry> <serial>") once the store has said so, and only then.
[[noreturn]] void LogUntilStopped(const std::string& conninfo, const std::filesystem::path& report,
                                  const std::filesystem::path& stop, int client)
{
    // Plain open and write keep no buffer in the process, so a line that was written outlives a
    // SIGKILL of the client. A buffered stream could lose lines the test depends on.
    const int out = ::open(report.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The 400 attempts bound the loop, so a client ends even if the stop file never appears.
    for (int attempt = 0; !std::filesystem::exists(stop) && attempt < 400; ++attempt) {
        // Clients start on different serials and step through all four: client 5 takes L2, L3, L4,
        // then L1 at attempt 3 (8 % 4 = 0). Each serial is thus written by many clients at once.
        const std::string serial = kSerials[(client + attempt) % 4];
        const auto logged = FacilityRegister(conninfo).log(ARun(serial), kNow);
        // A client killed between the store's answer and the write leaves a run in the log that no
        // report names. The test therefore checks that reported runs are in the log, and not the
        // reverse. A refusal, such as L1 at its limit, writes no line and the loop goes on.
        if (logged) {
            const std::string line = std::to_string(logged->id) + " " + serial + "\n";
            if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(2);
        } else if (logged.error().problem != rotorstore::Problem::Refused) {
            // The server restarting: this PC is told so ("0 down"), and tries again, as its user would.
            const std::string line = "0 down\n";
            if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(2);
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    ::close(out);
    // _exit skips the destructors and exit handlers that fork copied from the test process, which
    // would otherwise act on the parent's server and test state.
    _exit(0);
}

// Forks the clients, kills four, restarts the server, stops the rest, and then compares three
// accounts of what happened: the clients' reports, the rows of the log, and the counts the
// register shows.
TEST_F(FacilityLoadTest, TwentyPcsLoggingThroughKillsAndARestartLoseAndDoubleNothing)
{
    FacilityRegister manager(as("boss"));
    for (const char* serial : kSerials)
        ASSERT_TRUE(manager.add(Serial(serial)));
    LifeRules rules;
    rules.maxRuns = kLimit;
    ASSERT_TRUE(manager.setSerialRules("L1", rules));

    // The process id in the name keeps test processes running side by side out of each other's
    // reports and stop file.
    const std::filesystem::path folder = server().folder().parent_path() / ("load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path stop = folder / "stop";
    constexpr int kClients = 20;
    std::vector<pid_t> clients;
    for (int client = 0; client < kClients; ++client) {
        const pid_t child = fork();
        if (child == 0)
            LogUntilStopped(as("ada"), folder / ("client-" + std::to_string(client)), stop, client);
        ASSERT_GT(child, 0);
        clients.push_back(child);
    }
    // Some PCs switched off hard while the others log, then the server restarted under them all.
    std::mt19937 random(20270104);
    // A set, so a client drawn twice counts once and the loop runs on until four different ones
    // are chosen.
    std::set<int> killed;
    std::this_thread::sleep_for(milliseconds(700));
    while (killed.size() < 4)
        killed.insert(static_cast<int>(random() % kClients));
    for (const int client : killed)
        ::kill(clients[client], SIGKILL);
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(server().restart());
    // Leaves the surviving clients time to meet the outage, report it and log again on the
    // restarted server.
    std::this_thread::sleep_for(milliseconds(1500));
    std::ofstream(stop) << "stop\n";
    for (int client = 0; client < kClients; ++client) {
        int status = 0;
        ::waitpid(clients[client], &status, 0);
        // A killed client ends by signal, so only the others must exit with 0; a client that could
        // not write its report exits with 2. Waiting for all of them first means the reports are
        // complete when read.
        if (!killed.contains(client)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "client " << client;
        }
    }

    std::map<long long, std::string> reported;
    int reports = 0, downs = 0;
    for (int client = 0; client < kClients; ++client) {
        std::ifstream in(folder / ("client-" + std::to_string(client)));
        long long id = 0;
        std::string serial;
        while (in >> id >> serial) {
            // Id 0 is the marker for "the server was down", not an entry.
            if (id == 0) {
                ++downs;
                continue;
            }
            reported[id] = serial;
            ++reports;
        }
    }
    std::filesystem::remove_all(folder);
    // The map keeps one item per id while `reports` counts lines, so two clients reporting entry 7
    // would give 2 reports and a map of size 1.
    EXPECT_EQ(reports, static_cast<int>(reported.size())) << "an entry was reported by two PCs";
    // Guards against a pass that proves nothing: with hardly any runs logged, the checks below
    // would hold trivially.
    ASSERT_GT(reported.size(), 100u) << "too few runs logged to show anything";
    EXPECT_GT(downs, 0) << "no PC saw the server restart";

    std::map<long long, std::string> inLog;
    for (const std::string& row :
         Rows(conninfo(), "SELECT e.id, s.serial FROM rotaglen.log_entry e JOIN rotaglen.serial s ON s.id = e.serial_id")) {
        // A row such as "17|L2" splits into id 17 and serial "L2".
        const auto bar = row.find('|');
        inLog[std::stoll(row.substr(0, bar))] = row.substr(bar + 1);
    }
    for (const auto& [id, serial] : reported) {
        ASSERT_TRUE(inLog.contains(id)) << "run " << id << " was reported logged and is not in the log";
        EXPECT_EQ(inLog[id], serial);
    }
    // Each serial's runs numbered 1 to n with none missing and none twice, and its count that n.
    for (const char* serial : kSerials) {
        // Both comparisons are needed. Numbers 1, 2, 4 give count 3 but max 4; numbers 1, 1, 3
        // give count 3 and max 3 but only 2 distinct.
        const auto numbers = Rows(conninfo(), "SELECT count(*), count(DISTINCT run_number), max(run_number) FROM "
                                              "rotaglen.log_entry e JOIN rotaglen.serial s ON s.id = e.serial_id "
                                              "WHERE s.serial = '" + std::string(serial) + "'");
        ASSERT_EQ(numbers.size(), 1u);
        std::istringstream in(numbers[0]);
        long long count = 0, distinct = 0, last = 0;
        char bar = 0;
        in >> count >> bar >> distinct >> bar >> last;
        EXPECT_EQ(count, distinct) << serial;
        EXPECT_EQ(count, last) << serial;
        const auto shown = manager.show(serial, kNow);
        ASSERT_TRUE(shown) << shown.error().reason;
        EXPECT_EQ(shown->status.runs, count) << serial;
        if (std::string(serial) == "L1") {
            EXPECT_LE(count, kLimit) << "the limit was passed";
        }
    }
}

// Blocks ada's write behind another session's hold, ends her server process while it waits, and
// checks the error she gets and that no trace of the run is left.
TEST_F(FacilityLoadTest, AConnectionDroppedMidWriteLeavesNothingAndSaysSoNamingTheStore)
{
    FacilityRegister manager(as("boss"));
    ASSERT_TRUE(manager.add(Serial("L1")));
    // Another PC holds L1 in a transaction, so the run's write waits at its hold, mid-transaction.
    PGconn* holder = PQconnectdb(as("boss").c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    // The transaction stays open until the ROLLBACK below, which keeps the serial held while ada's
    // write is cut off.
    PQclear(PQexec(holder, "BEGIN"));
    PQclear(PQexec(holder, "SELECT rotaglen.hold_serial(id) FROM rotaglen.serial"));
    FacilityRegister ada(as("ada"));
    // The call blocks until its connection is ended, so it needs a thread of its own;
    // launch::async makes sure it is not deferred to get().
    auto logging = std::async(std::launch::async, [&] { return ada.log(ARun("L1"), kNow); });
    std::vector<std::string> waiting;
    // Polls for up to 600 × 50 ms = 30 s. The query asks for ada's sessions, so the holder, who is
    // boss, is not picked by mistake.
    for (int tries = 0; tries < 600 && waiting.empty(); ++tries) {
        std::this_thread::sleep_for(milliseconds(50));
        waiting = Rows(conninfo(), "SELECT pid FROM pg_catalog.pg_stat_activity WHERE usename = 'ada' AND "
                                   "wait_event_type = 'Lock'");
    }
    ASSERT_EQ(waiting.size(), 1u) << "the run's write never waited at the hold";
    ASSERT_EQ(RunSql(conninfo(), "SELECT pg_catalog.pg_terminate_backend(" + waiting[0] + ")"), "");
    // The result is awaited before the holder rolls back. Releasing the hold first could let the
    // write finish instead of being cut off.
    const auto logged = logging.get();
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);
    ASSERT_FALSE(logged);
    const std::string& reason = logged.error().reason;
    // rfind with position 0 tests for a prefix: the reason must begin with the store's shown name.
    EXPECT_EQ(reason.rfind(ada.shown() + ": ", 0), 0u) << reason;
    EXPECT_EQ(reason.find("ada-pass"), std::string::npos) << reason;
    // The fragment matches both "terminating" and "terminated", so the check does not hang on the
    // exact wording.
    EXPECT_NE(reason.find("terminat"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_TRUE(Rows(conninfo(), "SELECT id FROM rotaglen.log_entry").empty());
    const auto shown = manager.show("L1", kNow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status.runs, 0);
    // The next run is the first, logged whole.
    const auto next = ada.log(ARun("L1"), kNow);
    ASSERT_TRUE(next) << next.error().reason;
    // A count of 1, not 2, shows that the dropped write left nothing behind to be counted later.
    EXPECT_EQ(manager.show("L1", kNow)->status.runs, 1);
}

} // namespace
} // namespace rotaglen::pgstore
