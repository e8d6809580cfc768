#include "PostgresServer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rotaglen::pgstore::testing {

namespace {

namespace fs = std::filesystem;

// The account the server runs as: this one, or `nobody` when the tests run as root. The prefix runs
// a program as it (empty when that is this account).
struct Account {
    std::vector<std::string> prefix;
    std::optional<std::pair<uid_t, gid_t>> owner; // who the folder is given to, when not this account
};

std::variant<Account, std::string> ServerAccount()
{
    if (::geteuid() != 0)
        return Account{};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0)
        return std::string(
            "running as root, and there is no unprivileged account 'nobody' to run the server as");
    constexpr const char* kSetpriv = "/usr/bin/setpriv";
    if (::access(kSetpriv, X_OK) != 0)
        return std::string("running as root, and there is no ") + kSetpriv + " to run the server as 'nobody'";
    return Account{{kSetpriv, "--reuid=" + std::to_string(nobody->pw_uid),
                    "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"},
                   std::pair{nobody->pw_uid, nobody->pw_gid}};
}

// The server's programs see a fixed environment: the same locale and messages on every machine, and
// nothing of the test's (PGHOST, PGPASSWORD and the like) leaking into initdb or pg_ctl.
std::vector<std::string> ServerEnvironment()
{
    return {"LC_ALL=C", "LANG=C", "TZ=UTC", "PATH=/usr/bin:/bin"};
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs `arguments` (no shell between), its output into `log`; gives its exit status, or -1.
int Run(std::vector<std::string> arguments, const fs::path& log)
{
    std::vector<std::string> environment = ServerEnvironment();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, arguments.front().c_str(), &actions, nullptr,
                                      Pointers(arguments).data(), Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LastLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty())
            last = line;
    }
    return last.empty() ? "(its log " + file.string() + " is empty)" : last;
}

bool Append(const fs::path& file, std::string_view text, std::ios::openmode mode = std::ios::app)
{
    std::ofstream out(file, mode);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

std::variant<std::unique_ptr<PostgresServer>, std::string> PostgresServer::Start()
{
    const fs::path binaries(kBinaries);
    for (const char* program : {"initdb", "pg_ctl", "postgres"}) {
        if (::access((binaries / program).c_str(), X_OK) != 0)
            return "no PostgreSQL 15 server here (" + (binaries / program).string() +
                   " is missing; Debian's postgresql-15 has it)";
    }
    auto account = ServerAccount();
    if (const std::string* reason = std::get_if<std::string>(&account))
        return *reason;
    const Account& as = std::get<Account>(account);

    // /tmp, not $TMPDIR: `nobody` must reach the folder, and a Unix socket's path has at most 107 bytes.
    std::string pattern = ::geteuid() == 0 ? std::string("/tmp/rotaglen-pg-XXXXXX")
                                           : (fs::temp_directory_path() / "rotaglen-pg-XXXXXX").string();
    if (pattern.size() + std::string_view("/.s.PGSQL.5432").size() > 107)
        pattern = "/tmp/rotaglen-pg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return "cannot make a folder for the server: " +
               std::error_code(errno, std::generic_category()).message();

    std::unique_ptr<PostgresServer> server(new PostgresServer());
    server->folder_ = pattern;
    const fs::path data = server->folder_ / "data";
    const fs::path pgCtl = binaries / "pg_ctl";

    // The guard first, so that from here on nothing is left behind however this program ends. It is
    // a session of its own: ctest ends a test that runs too long by killing its process group.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return "cannot make the guard's pipe: " + std::error_code(errno, std::generic_category()).message();
    std::vector<std::string> guard = {
        "/bin/sh",
        "-c",
        "cat >/dev/null; folder=$1; data=$2; shift 2; "
        "\"$@\" -D \"$data\" -m immediate -w stop >/dev/null 2>&1; rm -rf -- \"$folder\"",
        "guard",
        server->folder_.string(),
        data.string()};
    guard.insert(guard.end(), as.prefix.begin(), as.prefix.end());
    guard.push_back(pgCtl.string());
    std::vector<std::string> environment = ServerEnvironment();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int spawned = ::posix_spawn(&server->guardPid_, guard.front().c_str(), &actions, &attributes,
                                      Pointers(guard).data(), Pointers(environment).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (spawned != 0) {
        ::close(ends[1]);
        server->guardPid_ = 0;
        fs::remove_all(server->folder_);
        return "cannot start the guard that cleans up after the server: " +
               std::error_code(spawned, std::generic_category()).message();
    }
    server->guardPipe_ = ends[1];

    if (as.owner && ::chown(server->folder_.c_str(), as.owner->first, as.owner->second) != 0)
        return "cannot give the server's folder to 'nobody': " +
               std::error_code(errno, std::generic_category()).message();

    std::vector<std::string> initdb = as.prefix;
    initdb.insert(initdb.end(),
                  {(binaries / "initdb").string(), "-D", data.string(), "-U", std::string(kSuperuser), "-A",
                   "trust", "-E", "UTF8", "--locale=C", "--no-sync"});
    const fs::path initdbLog = server->folder_ / "initdb.log";
    if (Run(initdb, initdbLog) != 0)
        return "initdb failed: " + LastLine(initdbLog);

    // Only the Unix socket, in the folder; the superuser without a password, everyone else with one.
    const std::string settings = "\nlisten_addresses = ''\nunix_socket_directories = '" +
                                 server->folder_.string() +
                                 "'\nfsync = off\nshared_buffers = 16MB\nmax_connections = 30\n";
    const std::string hba = "local all " + std::string(kSuperuser) + " trust\nlocal all all scram-sha-256\n";
    if (!Append(data / "postgresql.conf", settings) || !Append(data / "pg_hba.conf", hba, std::ios::trunc))
        return "cannot write the server's settings in " + data.string();

    std::vector<std::string> start = as.prefix;
    start.insert(start.end(), {pgCtl.string(), "-D", data.string(), "-l",
                               (server->folder_ / "server.log").string(), "-w", "-t", "60", "start"});
    const fs::path startLog = server->folder_ / "pg_ctl.log";
    if (Run(start, startLog) != 0)
        return "the server did not start: " + LastLine(server->folder_ / "server.log");

    std::ifstream pidFile(data / "postmaster.pid");
    long pid = 0;
    if (!(pidFile >> pid) || pid <= 0)
        return "the server started but wrote no process id in " + (data / "postmaster.pid").string();
    server->serverPid_ = static_cast<pid_t>(pid);
    return server;
}

PostgresServer::~PostgresServer() { stop(); }

void PostgresServer::stop()
{
    if (guardPipe_ >= 0) {
        ::close(guardPipe_);
        guardPipe_ = -1;
    }
    if (guardPid_ > 0) {
        int status = 0;
        while (::waitpid(guardPid_, &status, 0) < 0 && errno == EINTR) {
        }
        guardPid_ = 0;
    }
}

std::string PostgresServer::conninfo(std::string_view database, std::string_view user) const
{
    return "host=" + folder_.string() + " dbname=" + std::string(database) + " user=" + std::string(user);
}

} // namespace rotaglen::pgstore::testing
