#include "server/ServiceApp.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

#include "server/AccountService.h"
#include "server/ApiDispatcher.h"
#include "server/BodyLimits.h"
#include "server/Database.h"
#include "server/GameCenterService.h"
#include "server/OrderService.h"
#include "server/PatchService.h"
#include "server/RpcEndpoint.h"

namespace wcserver {

bool ServiceApp::IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

ServiceApp::ServiceApp(ServiceOptions options) : options_(std::move(options)) {
    if (!IsLoopback(options_.host))
        throw std::invalid_argument("refusing to listen on " + options_.host +
                                    ": the reference service binds loopback addresses only");
    if (options_.host == "localhost") options_.host = "127.0.0.1";
    db_ = Database::Open(options_.db);
    http_ = std::make_unique<httplib::Server>();
    // Idle keep-alive connections hold a worker (and delay Stop) this long.
    http_->set_keep_alive_timeout(1);
    BodyLimits::Install(*http_);
    // The packaged cpp-httplib listens with a backlog of 5: with more
    // clients connecting at once, connections are dropped (1 s SYN retries,
    // resets). Start() gives the bound socket a longer queue.
    http_->set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    api_ = std::make_unique<ApiDispatcher>();
    gameCenter_ = std::make_unique<GameCenterService>(*db_);
    orders_ = std::make_unique<OrderService>(*db_);
    accounts_ = std::make_unique<AccountService>(*db_);
    rpc_ = std::make_unique<RpcEndpoint>(options_.wsKey, options_.wsIV);

    // Routes: every service adds its own.
    api_->Register(*http_);
    gameCenter_->Register(*api_, *http_);
    orders_->Register(*api_, *http_);
    accounts_->Register(*http_);
    // Without a patch folder the update service answers every check with
    // "no update".
    patches_ = std::make_unique<PatchService>(options_.patches.value_or(std::filesystem::path()));
    patches_->Register(*http_);
}

ServiceApp::~ServiceApp() {
    Stop();
}

void ServiceApp::Start() {
    if (running_) return;
    if (options_.httpPort == 0) {
        httpPort_ = http_->bind_to_any_port(options_.host.c_str());
    } else if (http_->bind_to_port(options_.host.c_str(), options_.httpPort)) {
        httpPort_ = options_.httpPort;
    } else {
        httpPort_ = -1;
    }
    if (httpPort_ <= 0)
        throw std::runtime_error("cannot listen for HTTP on port " +
                                 std::to_string(options_.httpPort));
    if (listenSocket_ >= 0) ::listen(listenSocket_, 1024);
    wsPort_ = rpc_->Start(options_.host, options_.wsPort);
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server whose loop has started.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_ = true;
}

void ServiceApp::Stop() {
    if (!running_) return;
    running_ = false;
    http_->stop();
    if (httpThread_.joinable()) httpThread_.join();
    rpc_->Stop();
}

std::string ServiceApp::BaseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(httpPort_);
}

std::string ServiceApp::WsUrl() const {
    return "ws://" + options_.host + ":" + std::to_string(wsPort_) + "/";
}

}  // namespace wcserver
