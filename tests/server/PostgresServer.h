#pragma once
// PostgresServer: a throw-away PostgreSQL server for tests and benchmarks,
// from the programs of the Debian package (/usr/lib/postgresql/N/bin). It
// makes a cluster with initdb in a new temporary folder, runs the server on
// a free loopback port (its socket in that folder, trust authentication for
// the user "wc", without fsync unless durable), and stops it by its process
// id. PostgreSQL does
// not run as root: then the folder is given to the package's "postgres"
// user and both programs run as that user.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace server_test {

class PostgresServer {
public:
    // The folder with initdb and postgres of the newest installed version;
    // empty when the package is absent.
    static std::filesystem::path BinDir();
    // Why no server can be started here ("" when one can).
    static std::string Unavailable();

    // Starts the server; throws std::runtime_error (with the log's end)
    // when it does not come up. A `durable` server flushes every commit to
    // disk as a production one does (benchmarks); tests skip that.
    explicit PostgresServer(bool durable = false);
    // Stops the server (SIGINT: fast shutdown, then SIGKILL) and removes
    // the folder.
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The connection URI of a new, empty database on this server.
    std::string NewDatabase();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // One server for the whole process, started on first use and stopped
    // at exit.
    static PostgresServer& Shared();

private:
    void Start(bool durable);
    void Stop();

    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    int databases_ = 0;
};

// The back end a run of the service tests uses: PostgreSQL when the
// environment variable WC_SERVER_BACKEND is "postgresql", else SQLite. CTest
// runs the service suites once each way.
bool PostgresChosen();
// Why a test on the chosen back end cannot run here ("" when it can).
std::string SkipReason();
// Where one test keeps its service data on the chosen back end: a new
// database on the process's shared server, or `sqlite` (also when no
// PostgreSQL server can run: the test checks SkipReason first).
std::string TestDatabase(const std::string& sqlite = ":memory:");

}  // namespace server_test
