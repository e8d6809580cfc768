// What logging a run and a serial's status cost as the run log grows: in-process through the
// store, and as rotaglen-cli processes (log add, register show), on a store of one serial and no
// runs against one of 1,000 serials and 1,000,000 runs, made in a temporary folder. Both should cost
// the same on the two: a serial's counts are read from indexes. Medians over alternating runs; it
// reports, it does not pass or fail.
//
//   rotaglen_runlog_bench [--runs N] [--warmup N] [rotaglen-cli]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "bench/ProcessRuns.h"
#include "rotorstore/RotorRegister.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace rotaglen;

constexpr int kSerials = 1000;
constexpr int kRunsEach = 1000;
// The time the runs are logged at, and now: fixed, so that every run of the bench is alike.
constexpr long long kNowEpoch = 1780315200; // 2026-06-01T12:00:00Z
const rotorlog::Instant kNow{seconds(kNowEpoch)};

bool Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error ? error : "sqlite error");
    sqlite3_free(error);
    return false;
}

// The serials and their runs written straight into a store the program made, in one transaction:
// a million runs logged one by one, each committed to the disk, would take the bench an hour.
bool FillStore(const fs::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    bool ok = Exec(db, "BEGIN");
    sqlite3_stmt* serial = nullptr;
    sqlite3_stmt* run = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO serial (serial, folded_serial, model, made, retired) "
                       "VALUES (?1, lower(?1), 'SW 41Ti', '2020-01-01', 0)",
                       -1, &serial, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO log_entry (serial_id, run_number, at, user, rpm, minutes, voids) "
                       "VALUES (?1, ?2, ?3, 'bench', 30000, 60, 0)",
                       -1, &run, nullptr);
    for (int s = 1; ok && s < kSerials; ++s) {
        const std::string name = "s" + std::to_string(s);
        sqlite3_bind_text(serial, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(serial) == SQLITE_DONE;
        sqlite3_reset(serial);
    }
    for (int s = 1; ok && s <= kSerials; ++s) {
        for (int n = 1; ok && n <= kRunsEach; ++n) {
            sqlite3_bind_int64(run, 1, s);
            sqlite3_bind_int64(run, 2, n);
            sqlite3_bind_int64(run, 3, kNowEpoch - 86400LL * 365 + n);
            ok = sqlite3_step(run) == SQLITE_DONE;
            sqlite3_reset(run);
        }
    }
    sqlite3_finalize(serial);
    sqlite3_finalize(run);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

struct Store {
    const char* name;
    fs::path dataHome;
    std::vector<double> logMs, showMs, cliLogMs, cliShowMs;
};

double Ms(long long fromNs) { return double(bench::MonotonicNs() - fromNs) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    bench::BenchOptions options{21, 3, ROTAGLEN_CLI};
    if (!bench::ReadBenchOptions(argc, argv, options))
        return 2;
    std::string pattern = (fs::temp_directory_path() / "rotaglen-runlog-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path scratch = pattern;
    struct Cleanup {
        fs::path folder;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{scratch};

    std::vector<Store> stores = {{"1 serial, no runs", scratch / "empty", {}, {}, {}, {}},
                                 {"1,000 serials, 1,000,000 runs", scratch / "large", {}, {}, {}, {}}};
    for (Store& store : stores) {
        rotorstore::RotorRegister file(store.dataHome / "rotaglen" / "rotors.sqlite");
        rotorlog::RegisteredRotor rotor{"s0", "SW 41Ti", sys_days(year{2020} / 1 / 1), {}, {}, false, {}};
        if (!file.add(rotor)) {
            std::fprintf(stderr, "cannot make a store\n");
            return 1;
        }
    }
    std::printf("runlog bench: writing %d serials and %d runs...\n", kSerials, kSerials * kRunsEach);
    std::fflush(stdout);
    if (!FillStore(stores[1].dataHome / "rotaglen" / "rotors.sqlite")) {
        std::fprintf(stderr, "cannot fill the store\n");
        return 1;
    }

    // The serial in the middle of the large store; s0 in the other.
    std::vector<Store*> order = {&stores[0], &stores[1]};
    for (int i = -options.warmup; i < options.runs; ++i) {
        for (Store* store : order) {
            const bool keep = i >= 0;
            const std::string serial = store == &stores[1] ? "s500" : "s0";
            rotorstore::RotorRegister file(store->dataHome / "rotaglen" / "rotors.sqlite");
            rotorlog::LoggedRun run{0, serial, kNow - hours(1), "bench", 30000, 10, {}, {}, {}};
            long long start = bench::MonotonicNs();
            if (!file.log(run, kNow))
                return 1;
            const double logMs = Ms(start);
            start = bench::MonotonicNs();
            if (!file.show(serial, kNow))
                return 1;
            const double showMs = Ms(start);

            std::vector<std::string> environment;
            for (char** entry = environ; *entry != nullptr; ++entry) {
                const std::string_view text(*entry);
                if (!text.starts_with("XDG_DATA_HOME=") && !text.starts_with("ROTAGLEN_NOW_EPOCH="))
                    environment.emplace_back(text);
            }
            environment.push_back("XDG_DATA_HOME=" + store->dataHome.string());
            environment.push_back("ROTAGLEN_NOW_EPOCH=" + std::to_string(kNowEpoch));
            std::vector<char*> envp;
            for (std::string& entry : environment)
                envp.push_back(entry.data());
            envp.push_back(nullptr);
            const auto cliLog = bench::RunMs({options.cli, "log", "add", serial, "--rpm", "30000", "--minutes", "10",
                                              "--at", "2026-06-01T10:00Z"},
                                             envp.data());
            const auto cliShow = bench::RunMs({options.cli, "register", "show", serial}, envp.data());
            if (!cliLog || !cliShow)
                return 1;
            if (keep) {
                store->logMs.push_back(logMs);
                store->showMs.push_back(showMs);
                store->cliLogMs.push_back(*cliLog);
                store->cliShowMs.push_back(*cliShow);
            }
        }
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }

    std::printf("the run log: medians of %d alternating runs each\n", options.runs);
    std::printf("  %-30s %12s %12s %16s %20s\n", "store", "log (lib)", "status (lib)", "log add (cli)",
                "register show (cli)");
    for (const Store& store : stores)
        std::printf("  %-30s %9.2f ms %9.2f ms %13.2f ms %17.2f ms\n", store.name, bench::Median(store.logMs),
                    bench::Median(store.showMs), bench::Median(store.cliLogMs), bench::Median(store.cliShowMs));
    const Store& empty = stores[0];
    const Store& large = stores[1];
    const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return bench::Median(a) / bench::Median(b);
    };
    std::printf("  log a run, 1,000,000 runs / empty:       library %5.2fx, rotaglen-cli %5.2fx   target <= 1.2x\n",
                ratio(large.logMs, empty.logMs), ratio(large.cliLogMs, empty.cliLogMs));
    std::printf("  a serial's status, 1,000,000 runs / empty: library %5.2fx, rotaglen-cli %5.2fx   target <= 1.2x\n",
                ratio(large.showMs, empty.showMs), ratio(large.cliShowMs, empty.cliShowMs));
    return 0;
}
