// Several real logger processes on one serial: the limit check and the insert of a run are one
// transaction, so two cannot both log the last run a rule allows; and a logger killed at any
// instant leaves every run it reported logged in the store exactly once, and none torn.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDataHome.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::rotorstore {
namespace {

using namespace std::chrono;
using namespace rotorlog;
using testing::TempDataHome;

const Instant kNow{sys_days(year{2026} / 6 / 1)}; // the loggers' own now

struct Logger {
    pid_t pid = -1;
    int output = -1;
    int start = -1;
};

Logger StartLogger(const std::string& serial, int count, bool waitForStart)
{
    int out[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(in[0], STDIN_FILENO);
        const std::string countText = std::to_string(count);
        ::execl(ROTORLOG_WRITER, ROTORLOG_WRITER, serial.c_str(), countText.c_str(),
                waitForStart ? "--wait" : nullptr, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    if (!waitForStart) {
        ::close(in[1]);
        in[1] = -1;
    }
    return Logger{pid, out[0], in[1]};
}

// Every line the logger printed before it stopped; a line cut off by a kill was never reported.
std::vector<std::string> Lines(int output)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(output);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    return lines;
}

RegisteredRotor Serial(std::string serial)
{
    RegisteredRotor rotor;
    rotor.serial = std::move(serial);
    rotor.model = "SW 41Ti";
    rotor.made = sys_days(year{2020} / 1 / 1);
    return rotor;
}

class RunLogProcessTest : public TempDataHome {};

TEST_F(RunLogProcessTest, OfEightLoggersRacingForTheLastRunARuleAllowsExactlyOneLogsIt)
{
    RotorRegister store;
    ASSERT_TRUE(store.add(Serial("R1")));
    ASSERT_TRUE(store.setModelRules("SW 41Ti", LifeRules{5, {}, {}, {}, {}}));
    for (int i = 0; i < 4; ++i) {
        LoggedRun run{0, "R1", kNow - hours(2), "ada", 30000, 10, {}, {}, {}};
        ASSERT_TRUE(store.log(run, kNow));
    }
    std::vector<Logger> loggers;
    for (int i = 0; i < 8; ++i)
        loggers.push_back(StartLogger("R1", 1, true));
    for (const Logger& logger : loggers)
        ::close(logger.start); // all begin at once
    int logged = 0, refused = 0;
    for (const Logger& logger : loggers) {
        const std::vector<std::string> lines = Lines(logger.output);
        int status = 0;
        ::waitpid(logger.pid, &status, 0);
        ASSERT_EQ(lines.size(), 1u);
        if (WEXITSTATUS(status) == 0) {
            ++logged;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 3) << lines[0];
            EXPECT_NE(lines[0].find("it has had the 5 runs"), std::string::npos) << lines[0];
            ++refused;
        }
    }
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(refused, 7);
    const auto shown = store.show("R1", kNow);
    ASSERT_TRUE(shown) << shown.error().reason;
    EXPECT_EQ(shown->counts.runs, 5);
}

TEST_F(RunLogProcessTest, LoggersKilledAtAnyInstantLoseNoReportedRunAndCountNoneTwice)
{
    RotorRegister store;
    ASSERT_TRUE(store.add(Serial("K1")));
    std::mt19937 random(20270104); // seeded: a failure comes back with the same kill times
    std::uniform_int_distribution<int> pause(0, 40);
    std::vector<long long> reported;
    int kills = 0;
    for (int round = 0; round < 12; ++round) {
        std::vector<Logger> loggers;
        for (int i = 0; i < 3; ++i)
            loggers.push_back(StartLogger("K1", 0, false));
        std::this_thread::sleep_for(milliseconds(5 + pause(random)));
        for (const Logger& logger : loggers) {
            ::kill(logger.pid, SIGKILL);
            ++kills;
        }
        for (const Logger& logger : loggers) {
            for (const std::string& line : Lines(logger.output)) {
                ASSERT_FALSE(line.empty());
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(line[0]))) << line;
                reported.push_back(std::stoll(line));
            }
            ::waitpid(logger.pid, nullptr, 0);
        }
    }
    const auto log = store.runs({"K1", {}, {}});
    ASSERT_TRUE(log) << log.error().reason;
    EXPECT_TRUE(log->leftOut.empty()) << "a torn row";
    std::map<long long, int> stored;
    for (const LoggedRun& run : log->runs)
        ++stored[run.id];
    for (const long long id : reported)
        EXPECT_EQ(stored[id], 1) << "run " << id << " was reported logged";
    EXPECT_GE(log->runs.size(), reported.size()) << "a run committed before its logger could say so is kept";
    const auto shown = store.show("K1", kNow);
    ASSERT_TRUE(shown) << shown.error().reason;
    EXPECT_EQ(shown->counts.runs, static_cast<long long>(log->runs.size())) << "the count is the runs kept";
    std::printf("[ run log kills ] %d kills, %zu runs reported logged, %zu kept\n", kills, reported.size(),
                log->runs.size());
    EXPECT_GT(reported.size(), 0u) << "the loggers logged nothing before they were killed: the test tested little";
}

} // namespace
} // namespace rotaglen::rotorstore
