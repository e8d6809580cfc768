// What the run log costs in the facility's PostgreSQL store: runs logged per second by one PC over
// a local socket; a rotaglen-cli `log add` process against a psql process sending one INSERT over
// the same socket; logging a run and a serial's status on a store of 1,000 serials and 1,000,000
// runs against one of a single serial and no runs, in-process and as rotaglen-cli processes. The
// server is the machine's PostgreSQL 15, made in a temporary folder for the bench, reached on a
// Unix socket there only, with its default settings, and thrown away after. Medians over
// alternating runs; it reports, it does not pass or fail.
//
//   rotaglen_facility_bench [--runs N] [--warmup N] [rotaglen-cli]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "basics/FoldedName.h"
#include "bench/ProcessRuns.h"
#include "pgstore/Connection.h"
#include "pgstore/FacilityRegister.h"
#include "pgstore/FacilitySchema.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace rotaglen;

constexpr const char* kBinaries = "/usr/lib/postgresql/15/bin/";
constexpr const char* kSuperuser = "rotaglen_bench";
constexpr int kSerials = 1000;
constexpr int kRunsEach = 1000;
constexpr int kThroughputRuns = 300;
constexpr long long kNowEpoch = 1780315200; // 2026-06-01T12:00:00Z
const rotorlog::Instant kNow{seconds(kNowEpoch)};

// The environment of the programs the bench starts: this one's, without the store or the clock it
// may name, and with `extra`.
struct Environment {
    std::vector<std::string> entries;
    std::vector<char*> pointers;
    explicit Environment(const std::vector<std::string>& extra)
    {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            if (!text.starts_with("ROTAGLEN_") && !text.starts_with("PG"))
                entries.emplace_back(text);
        }
        entries.insert(entries.end(), extra.begin(), extra.end());
        for (std::string& entry : entries)
            pointers.push_back(entry.data());
        pointers.push_back(nullptr);
    }
    char** get() { return pointers.data(); }
};

// A server of the bench's own in `folder`, run as `nobody` when the bench runs as root (PostgreSQL
// refuses root), stopped and removed when it goes.
class Server {
public:
    bool start()
    {
        std::string pattern = "/tmp/rotaglen-facility-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return false;
        folder_ = pattern;
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                return false;
            as_ = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
        }
        Environment plain({"LC_ALL=C", "TZ=UTC"});
        if (!run({std::string(kBinaries) + "initdb", "-D", data(), "-U", kSuperuser, "--auth=trust", "-E", "UTF8",
                  "--locale=C"},
                 plain))
            return false;
        std::ofstream(fs::path(data()) / "postgresql.conf", std::ios::app)
            << "\nlisten_addresses = ''\nunix_socket_directories = '" << folder_.string() << "'\n";
        started_ = run({std::string(kBinaries) + "pg_ctl", "-D", data(), "-l", (folder_ / "server.log").string(), "-w",
                        "start"},
                       plain);
        return started_;
    }
    ~Server()
    {
        if (started_) {
            Environment plain({"LC_ALL=C"});
            run({std::string(kBinaries) + "pg_ctl", "-D", data(), "-m", "fast", "-w", "stop"}, plain);
        }
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }
    std::string conninfo(const std::string& database) const
    {
        return "host=" + folder_.string() + " dbname=" + database + " user=" + kSuperuser;
    }
    std::string uri(const std::string& database) const
    {
        return "postgresql:///" + database + "?host=" + folder_.string() + "&user=" + kSuperuser;
    }

private:
    std::string data() const { return (folder_ / "data").string(); }
    bool run(std::vector<std::string> words, Environment& environment) const
    {
        std::vector<std::string> all = as_;
        all.insert(all.end(), words.begin(), words.end());
        return bench::RunMs(all, environment.get()).has_value();
    }
    fs::path folder_;
    std::vector<std::string> as_;
    bool started_ = false;
};

bool Exec(pgstore::Connection& connection, const std::string& sql)
{
    auto ran = connection.exec(sql);
    if (!ran)
        std::fprintf(stderr, "%s\n", ran.error().reason.c_str());
    return ran.ok();
}

// A facility store made in a new database, with serial s0.
bool MakeStore(const Server& server, const std::string& database)
{
    auto postgres = pgstore::Connection::Open(server.conninfo("postgres"));
    if (!postgres || !Exec(postgres.value(), "CREATE DATABASE " + database))
        return false;
    auto connection = pgstore::Connection::Open(server.conninfo(database));
    if (!connection || !pgstore::InitStore(connection.value()))
        return false;
    rotorlog::RegisteredRotor rotor{"s0", "SW 41Ti", sys_days(year{2020} / 1 / 1), {}, {}, false, {}};
    return pgstore::FacilityRegister(server.conninfo(database)).add(rotor).ok();
}

// The serials and their runs written straight into the store, as its owner, in one statement each:
// a million runs logged one by one would take the bench an hour.
bool FillStore(const Server& server, const std::string& database)
{
    auto connection = pgstore::Connection::Open(server.conninfo(database));
    if (!connection)
        return false;
    return Exec(connection.value(), "ALTER TABLE rotaglen.log_entry DISABLE TRIGGER check_entry") &&
           Exec(connection.value(), "INSERT INTO rotaglen.serial (serial, folded_serial, model, made, retired, folded_model) SELECT "
                             "'s' || n, 's' || n, 'SW 41Ti', '2020-01-01', 0, '" + basics::FoldedName("SW 41Ti") +
                                 "' FROM generate_series(1, " +
                                 std::to_string(kSerials - 1) + ") n") &&
           Exec(connection.value(), "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) "
                             "SELECT s.id, n, " + std::to_string(kNowEpoch - 86400LL * 365) +
                                 " + n, 'bench', 30000, 60, 0 FROM rotaglen.serial s, generate_series(1, " +
                                 std::to_string(kRunsEach) + ") n") &&
           Exec(connection.value(), "ALTER TABLE rotaglen.log_entry ENABLE TRIGGER check_entry") &&
           Exec(connection.value(), "ANALYZE");
}

struct Store {
    const char* name;
    std::string database, serial;
    std::vector<double> logMs, showMs, cliLogMs, cliShowMs;
};

double Ms(long long fromNs) { return double(bench::MonotonicNs() - fromNs) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    bench::BenchOptions options{21, 3, ROTAGLEN_CLI};
    if (!bench::ReadBenchOptions(argc, argv, options))
        return 2;
    Server server;
    if (!server.start()) {
        std::fprintf(stderr, "facility bench: cannot start a PostgreSQL 15 server here\n");
        return 1;
    }
    std::vector<Store> stores = {{"1 serial, no runs", "empty", "s0", {}, {}, {}, {}},
                                 {"1,000 serials, 1,000,000 runs", "large", "s500", {}, {}, {}, {}}};
    if (!MakeStore(server, "empty") || !MakeStore(server, "large") || !MakeStore(server, "socket")) {
        std::fprintf(stderr, "facility bench: cannot make the stores\n");
        return 1;
    }
    std::printf("facility bench: writing %d serials and %d runs...\n", kSerials, kSerials * kRunsEach);
    std::fflush(stdout);
    if (!FillStore(server, "large")) {
        std::fprintf(stderr, "facility bench: cannot fill the store\n");
        return 1;
    }

    // One PC logging runs one after the other, each its own connection and transaction.
    {
        pgstore::FacilityRegister store(server.conninfo("socket"));
        const long long start = bench::MonotonicNs();
        for (int i = 0; i < kThroughputRuns; ++i) {
            rotorlog::LoggedRun run{0, "s0", kNow - hours(1), "bench", 30000, 10, {}, {}, {}};
            if (!store.log(run, kNow))
                return 1;
        }
        const double seconds = Ms(start) / 1000;
        std::printf("the facility's run log over a local socket:\n");
        std::printf("  runs logged per second by one PC (library): %.0f (%d runs in %.2f s)\n",
                    kThroughputRuns / seconds, kThroughputRuns, seconds);
    }

    // A rotaglen-cli process against a psql process, each adding one run over the same socket.
    std::vector<double> cliAdd, psqlAdd;
    Environment cliEnvironment({"ROTAGLEN_STORE=" + server.uri("socket"), "ROTAGLEN_NOW_EPOCH=" + std::to_string(kNowEpoch)});
    Environment psqlEnvironment({"LC_ALL=C"});
    const std::string insert =
        "INSERT INTO rotaglen.log_entry (serial_id, run_number, at, \"user\", rpm, minutes, voids) SELECT s.id, "
        "COALESCE((SELECT max(run_number) FROM rotaglen.log_entry WHERE serial_id = s.id AND corrects IS NULL), 0) + 1, " +
        std::to_string(kNowEpoch - 3600) + ", 'bench', 30000, 10, 0 FROM rotaglen.serial s WHERE s.serial = 's0'";
    for (int i = -options.warmup; i < options.runs; ++i) {
        const auto cli = bench::RunMs({options.cli, "log", "add", "s0", "--rpm", "30000", "--minutes", "10", "--at",
                                       "2026-06-01T10:00Z", "--user", "bench"},
                                      cliEnvironment.get());
        const auto psql = bench::RunMs({std::string(kBinaries) + "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                                        server.conninfo("socket"), "-c", insert},
                                       psqlEnvironment.get());
        if (!cli || !psql)
            return 1;
        if (i >= 0) {
            cliAdd.push_back(*cli);
            psqlAdd.push_back(*psql);
        }
    }
    std::printf("  rotaglen-cli log add %.2f ms, psql -c \"INSERT ...\" %.2f ms: %.2fx   target <= 1.5x\n",
                bench::Median(cliAdd), bench::Median(psqlAdd), bench::Median(cliAdd) / bench::Median(psqlAdd));

    std::vector<Store*> order = {&stores[0], &stores[1]};
    for (int i = -options.warmup; i < options.runs; ++i) {
        for (Store* store : order) {
            pgstore::FacilityRegister facility(server.conninfo(store->database));
            rotorlog::LoggedRun run{0, store->serial, kNow - hours(1), "bench", 30000, 10, {}, {}, {}};
            long long start = bench::MonotonicNs();
            if (!facility.log(run, kNow))
                return 1;
            const double logMs = Ms(start);
            start = bench::MonotonicNs();
            if (!facility.show(store->serial, kNow))
                return 1;
            const double showMs = Ms(start);
            Environment environment(
                {"ROTAGLEN_STORE=" + server.uri(store->database), "ROTAGLEN_NOW_EPOCH=" + std::to_string(kNowEpoch)});
            const auto cliLog = bench::RunMs({options.cli, "log", "add", store->serial, "--rpm", "30000", "--minutes",
                                              "10", "--at", "2026-06-01T10:00Z", "--user", "bench"},
                                             environment.get());
            const auto cliShow = bench::RunMs({options.cli, "register", "show", store->serial}, environment.get());
            if (!cliLog || !cliShow)
                return 1;
            if (i >= 0) {
                store->logMs.push_back(logMs);
                store->showMs.push_back(showMs);
                store->cliLogMs.push_back(*cliLog);
                store->cliShowMs.push_back(*cliShow);
            }
        }
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    std::printf("the facility's run log: medians of %d alternating runs each\n", options.runs);
    std::printf("  %-30s %12s %12s %16s %20s\n", "store", "log (lib)", "status (lib)", "log add (cli)",
                "register show (cli)");
    for (const Store& store : stores)
        std::printf("  %-30s %9.2f ms %9.2f ms %13.2f ms %17.2f ms\n", store.name, bench::Median(store.logMs),
                    bench::Median(store.showMs), bench::Median(store.cliLogMs), bench::Median(store.cliShowMs));
    const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return bench::Median(a) / bench::Median(b);
    };
    std::printf("  log a run, 1,000,000 runs / empty:         library %5.2fx, rotaglen-cli %5.2fx   target <= 1.2x\n",
                ratio(stores[1].logMs, stores[0].logMs), ratio(stores[1].cliLogMs, stores[0].cliLogMs));
    std::printf("  a serial's status, 1,000,000 runs / empty: library %5.2fx, rotaglen-cli %5.2fx   target <= 1.2x\n",
                ratio(stores[1].showMs, stores[0].showMs), ratio(stores[1].cliShowMs, stores[0].cliShowMs));
    return 0;
}
