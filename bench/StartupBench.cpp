// Start-up cost of Rotaglen's main window against a bare Qt window: the time from starting the
// process to its first painted frame, and the peak resident memory, as medians over alternating
// runs. The programs are started with the first-frame probe preloaded; the platform (xcb, offscreen)
// is whatever QT_QPA_PLATFORM says.
//
// On an X server the bench itself stays connected, idle, for the whole run. An X server resets
// when its last client leaves, and the next program then waits for the reset: on Xvfb about 45 ms
// added to every start, which makes both programs look slower alike and so flatters the ratio. A
// desktop session never resets between two programs' starts, so neither does the bench.
//
//   rotaglen_startup_bench [--runs N] [--warmup N] [--targets TIME,MEMORY] [main-program [bare-program]]
//
// The targets are the ratios the program is held to, printed beside the measured ones: the
// calculator's 1.25x and 1.10x unless others are given.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

constexpr int ReportFd = 3;
constexpr int FirstFrameTimeoutMs = 30000;

struct Run {
    double firstFrameMs = 0;
    double peakRssMiB = 0;     // the kernel's account for the child, from wait4
    double selfPeakRssMiB = 0; // VmHWM as the process saw it at its first frame
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::vector<std::string> childEnvironment(const std::string& probe)
{
    std::vector<std::string> env;
    std::string preload = "LD_PRELOAD=" + probe;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.starts_with("LD_PRELOAD="))
            preload += ":" + variable.substr(std::strlen("LD_PRELOAD="));
        else if (!variable.starts_with("ROTAGLEN_FIRST_FRAME_FD="))
            env.push_back(variable);
    }
    env.push_back(preload);
    env.push_back("ROTAGLEN_FIRST_FRAME_FD=" + std::to_string(ReportFd));
    return env;
}

// The child's error output goes to a scratch file and is shown only when a run fails: a warning
// repeated by every run would bury the result, but the reason for a failure must not be lost.
std::optional<Run> runOnce(const std::string& program, const std::vector<std::string>& env, int errorsFd)
{
    if (ftruncate(errorsFd, 0) != 0 || lseek(errorsFd, 0, SEEK_SET) != 0)
        return std::nullopt;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    // Keep both ends clear of the report descriptor, so that dup2 really makes a fresh, inheritable
    // copy of the write end there.
    const int readFd = fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10);
    const int writeFd = fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
    close(pipeFds[0]);
    close(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeFd, ReportFd);
    posix_spawn_file_actions_adddup2(&actions, errorsFd, STDERR_FILENO);

    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& variable : env)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const long long startNs = monotonicNs();
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(writeFd);
    if (spawnError != 0) {
        close(readFd);
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(spawnError));
        return std::nullopt;
    }

    std::string report;
    pollfd waitFor{readFd, POLLIN, 0};
    const long long deadlineNs = startNs + FirstFrameTimeoutMs * 1000000LL;
    while (report.find('\n') == std::string::npos) {
        const int leftMs = static_cast<int>(std::max(0LL, (deadlineNs - monotonicNs()) / 1000000LL));
        const int ready = poll(&waitFor, 1, leftMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[128];
        const ssize_t got = read(readFd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        report.append(buffer, static_cast<size_t>(got));
    }
    close(readFd);
    const bool reported = report.find('\n') != std::string::npos;
    const bool timedOut = !reported && monotonicNs() >= deadlineNs;
    if (!reported)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }

    long long frameNs = 0;
    long selfPeakKiB = 0;
    if (!reported || std::sscanf(report.c_str(), "%lld %ld", &frameNs, &selfPeakKiB) != 2) {
        if (timedOut)
            std::fprintf(stderr, "%s showed no painted window within %d s\n", program.c_str(),
                         FirstFrameTimeoutMs / 1000);
        else if (WIFSIGNALED(status))
            std::fprintf(stderr, "%s ended by signal %d before painting a window\n", program.c_str(),
                         WTERMSIG(status));
        else
            std::fprintf(stderr, "%s exited with status %d before painting a window\n", program.c_str(),
                         WEXITSTATUS(status));
        char buffer[4096];
        ssize_t got = 0;
        lseek(errorsFd, 0, SEEK_SET);
        while ((got = read(errorsFd, buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, static_cast<size_t>(got), stderr);
        return std::nullopt;
    }
    return Run{(frameNs - startNs) / 1e6, usage.ru_maxrss / 1024.0, selfPeakKiB / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Series {
    std::string label;
    std::string program;
    std::vector<Run> runs;

    double medianOf(double Run::*field) const
    {
        std::vector<double> values;
        for (const Run& run : runs)
            values.push_back(run.*field);
        return median(values);
    }
};

int usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--warmup N] [--targets TIME,MEMORY] [main-program [bare-program]]\n",
                 self);
    return 2;
}

// The bench's own connection to the X server named by DISPLAY, held until the bench ends; none
// without a DISPLAY (the offscreen platform needs no server).
struct XServerHold {
    xcb_connection_t* connection = nullptr;

    XServerHold(const XServerHold&) = delete;
    XServerHold& operator=(const XServerHold&) = delete;
    XServerHold() = default;
    ~XServerHold()
    {
        if (connection != nullptr)
            xcb_disconnect(connection);
    }

    // False when there is a DISPLAY but its server cannot be reached.
    bool open()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            return true;
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0)
            return true;
        std::fprintf(stderr, "cannot connect to the X server %s\n", display);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 21;
    int warmup = 3;
    double timeTarget = 1.25, memoryTarget = 1.10;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--targets" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lf,%lf", &timeTarget, &memoryTarget) != 2 || timeTarget <= 0 ||
                memoryTarget <= 0)
                return usage(argv[0]);
        } else if ((argument == "--runs" || argument == "--warmup") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value < 0 || (argument == "--runs" && value < 1))
                return usage(argv[0]);
            (argument == "--runs" ? runs : warmup) = value;
        } else if (!argument.starts_with("-") && programs.size() < 2) {
            programs.push_back(argument);
        } else {
            return usage(argv[0]);
        }
    }
    const std::string mainProgram = programs.size() > 0 ? programs[0] : ROTAGLEN_PROGRAM;
    Series rotaglen{mainProgram.substr(mainProgram.rfind('/') + 1), mainProgram, {}};
    Series bare{"bare window", programs.size() > 1 ? programs[1] : BARE_WINDOW_PROGRAM, {}};
    const std::vector<std::string> env = childEnvironment(FIRST_FRAME_PROBE);
    std::FILE* errors = std::tmpfile();
    const int errorsFd = errors != nullptr ? fcntl(fileno(errors), F_DUPFD_CLOEXEC, 10) : -1;
    if (errorsFd < 0) {
        std::perror("scratch file for the programs' error output");
        return 1;
    }

    XServerHold xServer;
    if (!xServer.open())
        return 1;

    // Alternate, and swap the order in every other pair, so that drift in the machine's load and
    // any advantage of going first or second fall on both programs alike.
    for (int i = -warmup; i < runs; ++i) {
        Series* order[2] = {&bare, &rotaglen};
        if (i % 2 != 0)
            std::swap(order[0], order[1]);
        for (Series* series : order) {
            const std::optional<Run> run = runOnce(series->program, env, errorsFd);
            if (!run)
                return 1;
            if (i >= 0)
                series->runs.push_back(*run);
        }
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("%s: medians of %d alternating runs each%s\n", platform != nullptr ? platform : "default",
                runs,
                xServer.connection != nullptr ? ", the X server held by an idle client throughout" : "");
    std::printf("  %-16s %11s %10s %14s\n", "", "first frame", "peak RSS", "(RSS in-proc)");
    for (const Series* series : {&bare, &rotaglen})
        std::printf("  %-16s %8.1f ms %6.1f MiB %10.1f MiB\n", series->label.c_str(),
                    series->medianOf(&Run::firstFrameMs), series->medianOf(&Run::peakRssMiB),
                    series->medianOf(&Run::selfPeakRssMiB));
    const double timeRatio = rotaglen.medianOf(&Run::firstFrameMs) / bare.medianOf(&Run::firstFrameMs);
    const double memoryRatio = rotaglen.medianOf(&Run::peakRssMiB) / bare.medianOf(&Run::peakRssMiB);
    const double selfMemoryRatio =
        rotaglen.medianOf(&Run::selfPeakRssMiB) / bare.medianOf(&Run::selfPeakRssMiB);
    std::printf("  %-16s %10.2fx %9.2fx %13.2fx   targets <= %.2fx, <= %.2fx\n", "ratio", timeRatio,
                memoryRatio, selfMemoryRatio, timeTarget, memoryTarget);
    return 0;
}
