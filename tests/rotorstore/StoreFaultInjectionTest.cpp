// Nothing lost, ever: a writer killed with SIGKILL at random instants leaves a store that reads and
// holds every rotor it reported added (and at most the one it was adding), and twenty writers at
// once lose no rotor. The writer is a real process running the store's own add.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "rotorstore/RotorStore.h"

namespace rotaglen::rotorstore {
namespace {

using testing::TempDataHome;

struct Writer {
    pid_t pid = -1;
    int output = -1; // the names it reports, one a line
    int start = -1;  // closing it lets a writer started with --wait begin
};

Writer StartWriter(const std::string& prefix, int count, bool waitForStart)
{
    int out[2], in[2];
    // Close-on-exec, so that no writer holds another's pipes open: a writer waiting for its start
    // would otherwise wait for every writer started after it, and they would run one by one.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(in[0], STDIN_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::close(in[0]);
        ::close(in[1]);
        const std::string countText = std::to_string(count);
        ::execl(ROTORSTORE_WRITER, ROTORSTORE_WRITER, prefix.c_str(), countText.c_str(),
                waitForStart ? "--wait" : nullptr, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    if (!waitForStart) {
        ::close(in[1]);
        in[1] = -1;
    }
    return Writer{pid, out[0], in[1]};
}

// Reads what the writer prints until it has reported `lines` names (or stopped).
void ReadUntilReported(int output, std::string& text, std::size_t lines)
{
    char buffer[4096];
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got <= 0)
            return;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// The names reported before the writer stopped; a line cut off by the kill was never reported.
std::vector<std::string> ReportedNames(int output, std::string text = {})
{
    ReadUntilReported(output, text, std::string::npos);
    ::close(output);
    std::vector<std::string> names;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        names.push_back(text.substr(begin, end - begin));
    return names;
}

std::set<std::string> StoredNames(const RotorStore& store)
{
    const auto rotors = store.rotors();
    EXPECT_TRUE(rotors.ok()) << rotors.error().reason;
    std::set<std::string> names;
    if (rotors) {
        for (const auto& rotor : *rotors)
            names.insert(rotor.name);
    }
    return names;
}

std::string IntegrityCheck(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

class StoreFaultInjectionTest : public TempDataHome {};

TEST_F(StoreFaultInjectionTest, AWriterKilledAtAnyInstantLosesNoRotorAndTearsNothing)
{
    constexpr int kRuns = 200;
    std::mt19937 random(20261222); // seeded: a failure comes back with the same kill times
    // Each kill comes a random time after the writer has reported 0 to 3 adds, so that kills land
    // in its start-up and all through its next add however fast this machine's disk commits.
    std::uniform_int_distribution<std::size_t> addsFirst(0, 3);
    std::uniform_int_distribution<int> delayUs(0, 8000);

    RotorStore store;
    std::set<std::string> kept;
    int kills = 0, lost = 0, killedMidWrite = 0, inFlightKept = 0, reported = 0;
    for (int run = 0; run < kRuns; ++run) {
        const std::string prefix = "K" + std::to_string(run);
        const Writer writer = StartWriter(prefix, 0, false);
        ASSERT_GT(writer.pid, 0);
        std::string output;
        ReadUntilReported(writer.output, output, addsFirst(random));
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_EQ(::kill(writer.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "run " << run << ": the writer stopped by itself, status " << status;
        ++kills;
        const std::vector<std::string> done = ReportedNames(writer.output, output);
        reported += static_cast<int>(done.size());

        if (std::filesystem::exists(storePath().string() + "-journal"))
            ++killedMidWrite; // a transaction was open when the kill came; the next open rolls it back
        const std::set<std::string> stored = StoredNames(store);
        std::set<std::string> expected = kept;
        expected.insert(done.begin(), done.end());
        for (const auto& name : expected)
            lost += stored.count(name) == 0;
        for (const auto& name : stored) {
            if (expected.count(name) == 0) {
                EXPECT_EQ(name, prefix + "-" + std::to_string(done.size()))
                    << "run " << run << ": a rotor that was neither reported nor in flight";
                ++inFlightKept; // committed, killed before it could say so
            }
        }
        if (std::filesystem::exists(storePath())) {
            ASSERT_EQ(IntegrityCheck(storePath()), "ok") << "run " << run;
        }
        ASSERT_EQ(lost, 0) << "run " << run;
        kept = stored;
    }
    std::printf("[ fault injection ] %d runs, %d kills, %d while a write was open, %d rotors reported added, "
                "%d kept in flight, %d lost\n",
                kRuns, kills, killedMidWrite, reported, inFlightKept, lost);
    RecordProperty("runs", kRuns);
    RecordProperty("kills", kills);
    RecordProperty("kills_while_writing", killedMidWrite);
    RecordProperty("rotors_reported", reported);
    RecordProperty("rotors_lost", lost);
    EXPECT_EQ(lost, 0);
    EXPECT_GT(killedMidWrite, 0) << "no kill came while a write was open: the kills tested little";
    EXPECT_EQ(StoredNames(store).size(), kept.size());
}

TEST_F(StoreFaultInjectionTest, TwentyWritersAtOnceLoseNoRotor)
{
    constexpr int kWriters = 20, kEach = 10;
    std::vector<Writer> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(StartWriter("W" + std::to_string(w), kEach, true));
        ASSERT_GT(writers.back().pid, 0);
    }
    // All start at once, on a store none of them has created yet.
    for (const auto& writer : writers)
        ::close(writer.start);

    std::set<std::string> reported;
    for (int w = 0; w < kWriters; ++w) {
        const auto names = ReportedNames(writers[w].output);
        int status = 0;
        ASSERT_EQ(::waitpid(writers[w].pid, &status, 0), writers[w].pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "writer " << w << " failed, status " << status;
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kEach)) << "writer " << w;
        reported.insert(names.begin(), names.end());
    }
    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kEach; ++i)
            expected.insert("W" + std::to_string(w) + "-" + std::to_string(i));
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(StoredNames(RotorStore()), expected);
}

} // namespace
} // namespace rotaglen::rotorstore
