#pragma once

// A program run as a real process, as scripts and people run it, with the outputs read back, in a
// fixed locale and with XDG_DATA_HOME in a scratch folder, so that nothing in the user's home
// changes what the tool finds.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rotaglen::clitest {

struct Ran {
    int status = -1;
    std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A folder of its own, removed with everything in it.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/rotaglen-cli-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "";
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }
    // XDG_DATA_HOME for the runs, and where the tool keeps the lab's rotors below it.
    std::string dataHome() const { return path_ + "/data"; }
    std::filesystem::path storeFile() const { return dataHome() + "/rotaglen/rotors.sqlite"; }

private:
    std::string path_;
};

// Runs `program` with `args`, its home and XDG_DATA_HOME in `scratch`, and any `moreEnv` beside
// them.
inline Ran RunIn(const Scratch& scratch, const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& moreEnv = {})
{
    const std::string outPath = scratch.path() + "/out";
    const std::string errPath = scratch.path() + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"LC_ALL=C", "PATH=/usr/bin:/bin", "HOME=" + scratch.path(),
                                 "XDG_DATA_HOME=" + scratch.dataHome()};
    env.insert(env.end(), moreEnv.begin(), moreEnv.end());
    std::vector<char*> envp;
    for (std::string& variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    Ran ran;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return ran;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ran.out = ReadFile(outPath);
    ran.err = ReadFile(errPath);
    return ran;
}

} // namespace rotaglen::clitest
