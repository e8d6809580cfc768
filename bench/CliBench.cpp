// Cost of a rotaglen-cli run as a whole process, as a script pays it: a conversion and a comparison
// over the whole catalogue, against a C++ hello-world built with the same compiler and flags (the
// least any C++ tool here can cost) and against python3 doing the one conversion (what a lab might
// write instead). Medians over alternating runs; it reports, it does not pass or fail.
//
//   rotaglen_cli_bench [--runs N] [--warmup N] [rotaglen-cli]

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Series {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The time from spawning to reaping, with the output thrown away; a failed run stops the bench,
// for a timing of a program that did not do its work means nothing.
bool RunOnce(Series& series, bool keep)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : series.argv)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long startNs = MonotonicNs();
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const long long endNs = MonotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", series.label.c_str(), status);
        return false;
    }
    if (keep)
        series.ms.push_back((endNs - startNs) / 1e6);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Usage(const char* self)
{
    std::fprintf(stderr, "usage: %s [--runs N] [--warmup N] [rotaglen-cli]\n", self);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 201;
    int warmup = 5;
    std::string cli = ROTAGLEN_CLI;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--runs" || argument == "--warmup") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value < 0 || (argument == "--runs" && value < 1))
                return Usage(argv[0]);
            (argument == "--runs" ? runs : warmup) = value;
        } else if (!argument.starts_with("-")) {
            cli = argument;
        } else {
            return Usage(argv[0]);
        }
    }

    // An empty folder for the lab's own rotors, so that every run plans over the catalogue alone,
    // whatever store the user running the bench keeps.
    char storeHome[] = "/tmp/rotaglen-cli-bench-XXXXXX";
    if (mkdtemp(storeHome) == nullptr || setenv("XDG_DATA_HOME", storeHome, 1) != 0) {
        std::fprintf(stderr, "cannot make an empty folder for the store: %s\n", std::strerror(errno));
        return 1;
    }
    const auto removeStoreHome = [&] { rmdir(storeHome); };

    Series hello{"hello", {HELLO_WORLD_PROGRAM}, {}};
    Series convert{"convert", {cli, "convert", "SS-34", "--rcf", "10000"}, {}};
    Series compare{"compare", {cli, "compare", "--format", "json"}, {}};
    Series python{"python3", {"python3", "-c", "print(round(1000 * (10000 / (1.117 * 107.0)) ** 0.5))"}, {}};
    std::vector<Series*> order{&hello, &convert, &compare, &python};

    // Round robin, the order turned each round, so that drift in the machine's load and any
    // advantage of a place in the round fall on every program alike.
    for (int i = -warmup; i < runs; ++i) {
        for (Series* series : order) {
            if (!RunOnce(*series, i >= 0)) {
                removeStoreHome();
                return 1;
            }
        }
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }

    removeStoreHome();

    const double helloMs = Median(hello.ms);
    const double convertMs = Median(convert.ms);
    const double compareMs = Median(compare.ms);
    const double pythonMs = Median(python.ms);
    std::printf("rotaglen-cli as a process: medians of %d alternating runs each\n", runs);
    std::printf("  %-10s %9s %9s\n", "", "wall", "x hello");
    for (const Series* series : {&hello, &convert, &compare, &python}) {
        const double ms = Median(series->ms);
        std::printf("  %-10s %6.2f ms %8.2fx\n", series->label.c_str(), ms, ms / helloMs);
    }
    std::printf("  compare / hello      %6.2fx   target <= 2.5x\n", compareMs / helloMs);
    std::printf("  python3 / convert    %6.2fx   target >= 3x\n", pythonMs / convertMs);
    std::printf("  python3 / compare    %6.2fx\n", pythonMs / compareMs);
    return 0;
}
