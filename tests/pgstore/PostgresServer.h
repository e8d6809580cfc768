#pragma once

// A real PostgreSQL 15 server of the machine's own (Debian's postgresql-15), made for one test
// program in a temporary folder and thrown away with it. It listens on a Unix socket in that folder
// and on no TCP port, so tests running side by side never meet, and nothing outside the machine can
// reach it.
//
// PostgreSQL refuses to run as root, and CI runs the tests as root: there the server runs as the
// unprivileged account `nobody`, which owns the folder; anyone else runs it as themselves.
//
// The folder and the server go when the object goes, and also when the test program dies any other
// way (a crash, a kill, ctest's timeout): a guard process started beside the server waits on a pipe
// that only this program holds open, and stops the server and removes the folder as soon as it
// closes.
//
// The superuser (kSuperuser) logs in without a password; every other role must give its password
// (SCRAM), as on a facility's server, so that a password in a connection string is really used.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>

namespace rotaglen::pgstore::testing {

class PostgresServer {
public:
    static constexpr std::string_view kSuperuser = "rotaglen_test";
    static constexpr std::string_view kBinaries = "/usr/lib/postgresql/15/bin";

    // A running server, or one line saying why none could be started here.
    static std::variant<std::unique_ptr<PostgresServer>, std::string> Start();

    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer();

    // Stops the server and removes its folder; what the destructor does, for a test to see it done.
    void stop();

    const std::filesystem::path& folder() const { return folder_; }
    // The folder of the socket: libpq's `host` for this server.
    const std::filesystem::path& socketFolder() const { return folder_; }
    // The postmaster's process id, read from its pid file.
    pid_t serverPid() const { return serverPid_; }
    // "host=<folder> dbname=<database> user=<user>", for libpq.
    std::string conninfo(std::string_view database, std::string_view user = kSuperuser) const;

private:
    PostgresServer() = default;

    std::filesystem::path folder_;
    pid_t serverPid_ = 0;
    pid_t guardPid_ = 0;
    int guardPipe_ = -1; // the write end: closing it tells the guard to clean up
};

} // namespace rotaglen::pgstore::testing
