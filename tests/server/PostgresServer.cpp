/*
 * Runs a private PostgreSQL server as a child process and hands out databases on it. The
 * constructor checks that a server can run here, makes a folder and calls Start, which waits for
 * initdb to finish and then polls the server until it answers. Start sets port_ and pid_, which
 * NewDatabase and Stop rely on; a pid_ of -1 means there is no child to stop. The free functions
 * at the end choose between this shared server and SQLite by an environment variable.
 */
#include "tests/server/PostgresServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#ifdef WC_POSTGRES
#include <libpq-fe.h>
#endif
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace server_test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "wc";

// Who the server programs run as: ourselves, or "postgres" when we are root.
struct Identity {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Leaves `id` unchanged and succeeds when not root. The ids are copied out because getpwnam
// returns a pointer to storage that a later call may overwrite.
bool FindIdentity(Identity& id, std::string& why) {
    if (::geteuid() != 0) return true;
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) {
        why = "running as root and there is no \"postgres\" user to run PostgreSQL as";
        return false;
    }
    id.change = true;
    id.uid = pw->pw_uid;
    id.gid = pw->pw_gid;
    return true;
}

// Binds to port 0, so the kernel picks an unused port, and reads the choice back with getsockname.
// Returns 0 on failure. Closing the socket gives up the port, so the result is a good guess and
// not a reservation.
int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Keeps at most the last 2000 bytes, where the reason for a failed start is likeliest. A log that
// cannot be opened gives empty text.
std::string Tail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Starts `argv` as `id` in `dir` with its output appended to `log`. With
// `dieWithParent` the program is interrupted when this process ends, so a
// crashed test leaves no server behind.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log,
            const Identity& id, bool dieWithParent) {
    // Everything that allocates memory is built before the fork, since the child may not allocate.
    // The pointers refer to strings owned by `argv`, and execv needs the null at the end.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string dirText = dir.string(), logText = log.string();
    // Noted before the fork: if the parent dies before the child's prctl call, no signal would
    // come, but getppid then differs from this value and the child exits.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
    // Child: only async-signal-safe calls from here on.
    if (id.change) {
        // The order matters: groups, then group id, then user id. Once the user id is no longer
        // root, the process may not change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(id.gid, id.gid, id.gid) != 0 ||
            ::setresuid(id.uid, id.uid, id.uid) != 0)
            ::_exit(126);
    }
    // Set after the identity change, which clears it.
    if (dieWithParent && (::prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || ::getppid() != parent))
        ::_exit(126);
    // Done under the new identity, so the log file belongs to the user the program runs as.
    if (::chdir(dirText.c_str()) != 0) ::_exit(126);
    int out = ::open(logText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Retries when a signal interrupts the wait. A child killed by a signal gives -1, which callers
// see as a failure like any nonzero exit code.
int WaitExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The values are not quoted, so `db` must be a plain name without spaces.
std::string Conninfo(int port, const std::string& db) {
    return "host=127.0.0.1 port=" + std::to_string(port) + " user=" + kUser + " dbname=" + db +
           " connect_timeout=5";
}

}  // namespace

// Versions are compared as numbers, since text order would put 9 after 16. A name that is not a
// number counts as 0. If the folder does not exist, the error code makes the loop end at once and
// the path stays empty.
fs::path PostgresServer::BinDir() {
    fs::path best;
    int bestVersion = -1;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = e.path() / "bin";
        if (!fs::exists(bin / "initdb") || !fs::exists(bin / "postgres")) continue;
        int v = std::atoi(e.path().filename().c_str());
        if (v > bestVersion) {
            bestVersion = v;
            best = bin;
        }
    }
    return best;
}

std::string PostgresServer::Unavailable() {
#ifndef WC_POSTGRES
    return "this build has no PostgreSQL back end (WC_POSTGRES is off)";
#endif
    if (BinDir().empty()) return "PostgreSQL is not installed (Debian package postgresql)";
    Identity id;
    std::string why;
    return FindIdentity(id, why) ? "" : why;
}

PostgresServer::PostgresServer(bool durable) {
    std::string why = Unavailable();
    if (!why.empty()) throw std::runtime_error(why);
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "wc-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    try {
        Start(durable);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the child and the
        // folder are cleared away here.
        Stop();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        throw;
    }
}

PostgresServer::~PostgresServer() {
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void PostgresServer::Start(bool durable) {
    Identity id;
    std::string why;
    FindIdentity(id, why);
    // mkdtemp makes the folder accessible to its owner alone, so without this the postgres user
    // could not enter it.
    if (id.change && ::chown(dir_.c_str(), id.uid, id.gid) != 0)
        throw std::runtime_error("cannot give " + dir_.string() + " to the postgres user");
    const fs::path bin = BinDir(), data = dir_ / "data", log = dir_ / "server.log";

    pid_t init = Spawn({(bin / "initdb").string(), "-D", data.string(), "-U", kUser, "--auth=trust",
                        "-E", "UTF8", "--locale=C", "--no-sync"},
                       dir_, dir_ / "initdb.log", id, true);
    if (WaitExit(init) != 0)
        throw std::runtime_error("initdb failed:\n" + Tail(dir_ / "initdb.log"));

    // The port is free when picked; another program may take it before the
    // server binds it, so a failed start is tried again on a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        std::vector<std::string> argv = {
            (bin / "postgres").string(),  "-D", data.string(),        "-p",
            std::to_string(port_),        "-k", dir_.string(),        "-c",
            "listen_addresses=127.0.0.1", "-c", "max_connections=200"};
        if (!durable)
            for (const char* c : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"})
                argv.insert(argv.end(), {"-c", c});
        pid_ = Spawn(argv, dir_, log, id, true);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Asks for "postgres", a database initdb creates, because none of our own exist yet.
        const std::string info = Conninfo(port_, "postgres");
        while (std::chrono::steady_clock::now() < deadline) {
#ifdef WC_POSTGRES
            if (PQping(info.c_str()) == PQPING_OK) return;
#endif
            int status = 0;
            // The server ended by itself. waitpid has reaped it, so pid_ is cleared to keep Stop
            // from signalling an id that may now belong to another process.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Does nothing after an early exit. After a timeout it ends the slow server, since two
        // servers cannot share one data folder.
        Stop();
    }
    throw std::runtime_error("PostgreSQL did not start:\n" + Tail(log));
}

// May be called repeatedly: pid_ is cleared once the child is reaped, and later calls return at
// once.
void PostgresServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGINT);  // fast shutdown: clients are disconnected
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }
}

// Names count up from the server's own counter, so the first call returns a URI ending in /wc_1
// and the next one /wc_2.
std::string PostgresServer::NewDatabase() {
    std::string name = "wc_" + std::to_string(++databases_);
#ifdef WC_POSTGRES
    PGconn* c = PQconnectdb(Conninfo(port_, "postgres").c_str());
    PGresult* res = PQexec(c, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    // Copied now, because PQfinish frees the connection that owns the message.
    std::string msg = PQerrorMessage(c);
    PQclear(res);
    PQfinish(c);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + msg);
#endif
    return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(port_) + "/" +
           name;
}

// If the constructor throws, the static stays uninitialized and the next call tries again.
PostgresServer& PostgresServer::Shared() {
    static std::unique_ptr<PostgresServer> shared = std::make_unique<PostgresServer>();
    return *shared;
}

bool PostgresChosen() {
    const char* v = std::getenv("WC_SERVER_BACKEND");
    return v && std::string(v) == "postgresql";
}

std::string SkipReason() {
    return PostgresChosen() ? PostgresServer::Unavailable() : "";
}

// Availability is checked before Shared is touched, because its constructor throws where no server
// can run.
std::string TestDatabase(const std::string& sqlite) {
    if (!PostgresChosen() || !PostgresServer::Unavailable().empty()) return sqlite;
    return PostgresServer::Shared().NewDatabase();
}

}  // namespace server_test
