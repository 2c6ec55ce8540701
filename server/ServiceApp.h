#pragma once
// ServiceApp: the whole reference service in one object — the database,
// the HTTP server (game center, orders, store confirmation, account
// service, and the patch service when a patch folder is given) and the
// WebSocket RPC endpoint, each server on its own thread. It listens on a
// loopback address only: any other bind address is refused. Used by the
// wordconnect-server program and, in-process, by the end-to-end tests.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class PatchService;

namespace wcserver {

class AccountService;
class ApiDispatcher;
class Database;
class GameCenterService;
class OrderService;
class RpcEndpoint;

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int httpPort = 0;  // 0 = any free port
    int wsPort = 0;    // 0 = any free port
    // An SQLite file (":memory:" for a private one) or a PostgreSQL
    // connection URI ("postgresql://..."), see Database::Open.
    std::string db = ":memory:";
    std::optional<std::filesystem::path> patches;
    std::string wsKey, wsIV;  // WebSocket frame encryption; off when either is empty
};

class ServiceApp {
public:
    // True for "127.0.0.1", any other 127.x.y.z, "::1" and "localhost".
    static bool IsLoopback(const std::string& host);

    // Opens the database; throws std::invalid_argument for a bind address
    // that is not loopback and std::runtime_error when the database fails.
    explicit ServiceApp(ServiceOptions options);
    ~ServiceApp();
    ServiceApp(const ServiceApp&) = delete;
    ServiceApp& operator=(const ServiceApp&) = delete;

    // Binds both ports and starts serving; throws std::runtime_error when a
    // port cannot be bound.
    void Start();
    // Stops both servers and joins their threads (also done on destruction).
    void Stop();

    int httpPort() const { return httpPort_; }
    int wsPort() const { return wsPort_; }
    std::string BaseUrl() const;
    std::string WsUrl() const;

    Database& db() { return *db_; }
    GameCenterService& gameCenter() { return *gameCenter_; }
    OrderService& orders() { return *orders_; }
    AccountService& accounts() { return *accounts_; }
    RpcEndpoint& rpc() { return *rpc_; }

private:
    ServiceOptions options_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<ApiDispatcher> api_;
    std::unique_ptr<GameCenterService> gameCenter_;
    std::unique_ptr<OrderService> orders_;
    std::unique_ptr<AccountService> accounts_;
    std::unique_ptr<PatchService> patches_;
    std::unique_ptr<RpcEndpoint> rpc_;
    std::thread httpThread_;
    int httpPort_ = 0, wsPort_ = 0;
    int listenSocket_ = -1;
    bool running_ = false;
};

}  // namespace wcserver
