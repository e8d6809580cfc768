// Starts the built program where it cannot open a display: no DISPLAY, a DISPLAY with no server
// behind it, a platform that does not exist. It must say so in one line on its error output and
// end with status 1, not abort (SIGABRT, a core file, Qt's advice to reinstall).
//
// The same holds for every windowed program of Rotaglen, and no argument may change it: an option
// that picks another platform is ignored like any other.
//
//   no_display_test <path of a windowed program: rotaglen or rotaglen-planner>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string programPath;

struct Ending {
    bool exited = false; // ended by exit, not by a signal or the time limit
    int status = -1;
    std::string errors;
};

// Runs the program with the environment minus every variable that names a display or platform,
// plus `settings`, and collects its error output until it ends (30 s at most).
Ending RunProgram(const std::vector<std::string>& settings, std::vector<std::string> arguments)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        bool names = false;
        for (const char* prefix : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_SESSION_TYPE="})
            names = names || entry.starts_with(prefix);
        if (!names)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<char*> argv{programPath.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Ending ending;
    if (spawned != 0) {
        close(pipeFds[0]);
        return ending;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd output{pipeFds[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&output, 1, int(left.count())) <= 0)
            break;
        char buffer[512];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        ending.errors.append(buffer, std::size_t(got));
    }
    close(pipeFds[0]);
    // Its error output is closed when it ends; it is reaped a moment later, or killed once the
    // time is up.
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reaped != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return ending;
    }
    ending.exited = WIFEXITED(status);
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ending;
}

struct Place {
    const char* name;
    std::vector<std::string> settings;
    std::vector<std::string> arguments = {};
};

class NoDisplay : public ::testing::TestWithParam<Place> {};

TEST_P(NoDisplay, SaysSoInOneLineAndExitsWithStatusOne)
{
    const Ending ending = RunProgram(GetParam().settings, GetParam().arguments);
    EXPECT_TRUE(ending.exited) << "ended by a signal or not at all; status " << ending.status;
    EXPECT_EQ(ending.status, 1);
    const std::string programName = programPath.substr(programPath.find_last_of('/') + 1);
    EXPECT_EQ(ending.errors, programName + ": no display could be opened\n");
}

const Place kPlaces[] = {
    {"NoDisplayVariable", {}},
    {"NoServerAtTheDisplay", {"DISPLAY=:4093"}},
    {"NoServerForXcb", {"DISPLAY=:4093", "QT_QPA_PLATFORM=xcb"}},
    {"UnknownPlatform", {"QT_QPA_PLATFORM=nonesuch"}},
    {"NoneOfAList", {"DISPLAY=:4093", "QT_QPA_PLATFORM=wayland;xcb"}},
    // Were the option obeyed, the program would start on the offscreen platform and never end.
    {"PlatformOptionIgnored", {}, {"-platform", "offscreen"}},
};
INSTANTIATE_TEST_SUITE_P(Starts, NoDisplay, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <windowed program>\n", argv[0]);
        return 2;
    }
    programPath = argv[1];
    return RUN_ALL_TESTS();
}
