// WsClient against the service's WebSocket endpoint on loopback: round
// trips, numbering, queueing, time-outs, calls from the server, kills, bad
// frames, reconnects and the back-off.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "json/Json.h"
#include "online/rpc/WsClient.h"
#include "server/RpcEndpoint.h"
#include "tests/online/OnlineTestSupport.h"

using namespace VelaPlugin::RPC;
using namespace VelaPlugin::Data::Json;

namespace {

class RpcE2E : public ::testing::Test {
protected:
    void SetUp() override { StartEndpoint(); }
    void TearDown() override {
        if (client) h.engine().Destroy(client->node());
        h.Step();
        endpoint.reset();
    }
    void StartEndpoint(const std::string& key = "", const std::string& iv = "") {
        endpoint = std::make_unique<wcserver::RpcEndpoint>(key, iv);
        port = endpoint->Start("127.0.0.1", port);
    }
    WsClient* NewClient() {
        client = WsClient::Create();
        client->URL = "ws://127.0.0.1:" + std::to_string(port) + "/";
        client->OnConnected.Add([this] { ++connected; });
        client->OnClosed.Add([this] { ++closed; });
        return client;
    }
    bool Run(const std::function<bool()>& done, double seconds = 10, double dt = 1.0 / 60) {
        return online_test::RunUntil(h, nullptr, done, seconds, dt);
    }
    void ConnectNow() {
        client->Connect();
        ASSERT_TRUE(Run([&] { return client->IsConnected() && connected > 0; }));
    }
    // Sends a request and runs frames until its reply.
    RPCResp Call(const std::string& action, const std::string& param = "{}") {
        std::optional<RPCResp> got;
        client->Req(action, JObject::Parse(param), [&](const RPCResp& r) { got = r; });
        EXPECT_TRUE(Run([&] { return got.has_value(); }));
        return got.value_or(RPCResp());
    }

    testing_support::Harness h;
    std::unique_ptr<wcserver::RpcEndpoint> endpoint;
    int port = 0;
    WsClient* client = nullptr;
    int connected = 0, closed = 0;
};

TEST_F(RpcE2E, RoundTripsAreNumberedAndQueued) {
    NewClient();
    // Disconnected: the request fails at once and connecting starts.
    std::optional<RPCResp> offline;
    client->Req("Echo.Echo", nullptr, [&](const RPCResp& r) { offline = r; });
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->Error, WsClient::ERR_OFFLINE);
    EXPECT_TRUE(offline->IsNetErr);
    EXPECT_EQ(offline->Req->ID, 1);
    ASSERT_TRUE(Run([&] { return client->IsConnected() && connected == 1; }));

    client->Push("Echo.Echo", nullptr);  // takes number 2
    RPCResp r = Call("Echo.Echo", R"({"word":"star"})");
    EXPECT_TRUE(r.Success());
    EXPECT_EQ(r.Req->ID, 3);
    EXPECT_EQ(r.Ret->ToString(), R"({"word":"star"})");
    EXPECT_EQ(Call("Echo.Fail").Error, "Echo failed");

    // A request that is never answered holds the queue until it times out;
    // ReqNow passes it. Pings keep the quiet connection from timing out first.
    client->AutoPing = true;
    std::vector<std::string> order;
    client->Req("Echo.Slow", nullptr,
                [&](const RPCResp& x) { order.push_back("slow:" + x.Error.value_or("")); });
    client->Req("Echo.Echo", nullptr, [&](const RPCResp&) { order.push_back("queued"); });
    client->ReqNow("Echo.Echo", nullptr, [&](const RPCResp&) { order.push_back("now"); });
    ASSERT_TRUE(Run([&] { return order.size() == 3; }, 20, 0.25));
    EXPECT_EQ(order, (std::vector<std::string>{"now", std::string("slow:") + WsClient::ERR_TIMEOUT,
                                               "queued"}));
}

TEST_F(RpcE2E, ServerCallsReachTheRouter) {
    NewClient();
    client->Router.Register("Client.Hello", [](RPCReq& req) {
        auto ret = std::make_shared<JObject>();
        ret->Add("hi", (*req.Param)["name"]);
        req.RetSuccess(ret);
    });
    int pushes = 0;
    client->Router.Register("Client.Note", [&](RPCReq& req) {
        ++pushes;
        req.RetError("ignored for a push");  // a push has nobody to answer
    });
    client->Router.Register("Client.Broken", [](RPCReq&) { throw std::runtime_error("bug"); });
    ConnectNow();

    EXPECT_EQ(Call("Rpc.Call", R"({"A":"Client.Hello","P":{"name":"Kim"}})").Ret->ToString(),
              R"({"P":{"hi":"Kim"}})");
    EXPECT_EQ(Call("Rpc.Call", R"({"A":"No.Such"})").Ret->Get("E")->OptString(), "RPC请求不支持");
    Call("Rpc.Call", R"({"A":"Client.Note","push":true})");
    ASSERT_TRUE(Run([&] { return pushes == 1; }));

    // A throwing handler is logged and sends no reply.
    engine::LogCapture log;
    std::optional<RPCResp> broken;
    client->Req("Rpc.Call", JObject::Parse(R"({"A":"Client.Broken"})"),
                [&](const RPCResp& x) { broken = x; });
    ASSERT_TRUE(Run([&] { return log.Contains("RPC处理发生异常"); }));
    EXPECT_FALSE(broken.has_value());
}

TEST_F(RpcE2E, BadFramesAreLoggedAndDropped) {
    NewClient();
    ConnectNow();
    struct Case {
        const char* text;
        const char* log;
    };
    const Case cases[] = {
        {"not json", "[WS] 收到数据格式异常：not json"},
        {"[1,2]", "[WS] 收到数据格式异常：[1,2]"},
        {R"({"A":1})", "[WS] 收到数据格式异常：{\"A\":1}"},
        {R"({"T":"Resp"})", "[WS] 收到数据格式异常：{\"T\":\"Resp\"}"},
        {R"({"T":"Req","ID":5})", "[WS] 收到数据格式异常：{\"T\":\"Req\",\"ID\":5}"},
        {R"({"T":"Resp","ID":999})", "收到未知请求ID 999 的回复"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        auto p = std::make_shared<JObject>();
        p->Add("text", c.text);
        client->Push("Rpc.Raw", p);
        EXPECT_TRUE(Run([&] { return log.Contains(c.log); }));
    }
    // Still working.
    EXPECT_TRUE(Call("Echo.Echo").Success());
    EXPECT_EQ(closed, 0);
}

TEST_F(RpcE2E, EncryptedFrames) {
    endpoint.reset();
    StartEndpoint("0123456789abcdef", "fedcba9876543210");
    NewClient();
    client->EncryptKey = "0123456789abcdef";
    client->EncryptIV = "fedcba9876543210";
    client->AutoPing = true;
    ConnectNow();
    EXPECT_EQ(Call("Echo.Echo", R"({"n":1})").Ret->ToString(), R"({"n":1})");
    // Pongs come back through the cipher too.
    ASSERT_TRUE(Run([&] { return client->Ping > 0; }, 10, 0.1));

    // A frame that is not ciphertext is dropped with an error.
    engine::LogCapture log;
    client->Push("Rpc.Raw", JObject::Parse(R"({"text":"plain"})"));
    EXPECT_TRUE(Run([&] { return log.Contains("[WS] 收到数据"); }));
}

TEST_F(RpcE2E, KillDropAndReconnect) {
    NewClient();
    client->AutoReconnect = true;
    std::string killReason;
    client->OnServerKill.Add([&](std::string r) { killReason = r; });
    ConnectNow();

    // Kill: reason raised, closed, reconnected about 1 s later.
    std::optional<RPCResp> pending;
    client->Req("Echo.Slow", nullptr, [&](const RPCResp& r) { pending = r; });
    client->PushNow("Rpc.Kill", JObject::Parse(R"({"reason":"maintenance"})"));
    ASSERT_TRUE(Run([&] { return closed == 1; }));
    EXPECT_EQ(killReason, "maintenance");
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->Error, WsClient::ERR_OFFLINE);
    ASSERT_TRUE(client->ReconnectIn().has_value());
    EXPECT_LE(*client->ReconnectIn(), WsClient::RECON_INTERVAL);
    ASSERT_TRUE(Run([&] { return connected == 2; }));

    // The server drops every connection: the client comes back by itself.
    endpoint->DropAll();
    ASSERT_TRUE(Run([&] { return closed == 2; }));
    ASSERT_TRUE(Run([&] { return connected == 3 && client->IsConnected(); }));
    EXPECT_TRUE(Call("Echo.Echo").Success());

    // The whole server goes away and comes back on the same port.
    endpoint.reset();
    {
        online_test::PortHolder down(port);
        ASSERT_TRUE(Run([&] { return closed == 3; }));
        Run([] { return false; }, 0.1);  // a refused attempt or two
    }
    StartEndpoint();
    ASSERT_TRUE(Run([&] { return client->IsConnected(); }, 10, 0.1));
    EXPECT_TRUE(Call("Echo.Echo").Success());
}

TEST_F(RpcE2E, HeartbeatTimeOutOnlyAfterAFrameArrived) {
    NewClient();
    ConnectNow();
    // Nothing received yet: never closed by the heartbeat check.
    Run([] { return false; }, 0.5, 1.0);  // 35 engine seconds or so
    EXPECT_TRUE(client->IsConnected());
    engine::LogCapture log;
    EXPECT_TRUE(Call("Echo.Echo").Success());
    ASSERT_TRUE(Run([&] { return closed == 1; }, 10, 0.5));
    EXPECT_TRUE(log.Contains("[WS] 心跳超时，连接断开"));
}

TEST_F(RpcE2E, BackOffAfterThirtyFailedAttempts) {
    endpoint.reset();
    online_test::PortHolder dead;  // refuses every connection
    NewClient();
    client->AutoReconnect = true;
    client->URL = "ws://127.0.0.1:" + std::to_string(dead.port()) + "/";
    client->Connect();
    ASSERT_TRUE(Run([&] { return closed >= WsClient::RECON_TRY; }, 30, 0.25));
    EXPECT_EQ(client->ConnectAttempts(), WsClient::RECON_TRY);
    ASSERT_TRUE(client->ReconnectIn().has_value());
    EXPECT_GT(*client->ReconnectIn(), WsClient::RECON_INTERVAL2 - 1);

    // One successful open brings the short delay back.
    port = dead.port();
    dead.Release();
    StartEndpoint();
    ASSERT_TRUE(Run([&] { return connected == 1; }, 30, 1.0));
    EXPECT_EQ(client->ConnectAttempts(), 0);
    endpoint->DropAll();
    ASSERT_TRUE(Run([&] { return client->ReconnectIn().has_value(); }));
    EXPECT_LE(*client->ReconnectIn(), WsClient::RECON_INTERVAL);
}

TEST_F(RpcE2E, InvalidAddressDisablesTheClient) {
    NewClient();
    for (const char* url : {"", "wss://127.0.0.1:1/", "http://127.0.0.1/", "ws://", "ws://a b/"}) {
        SCOPED_TRACE(url);
        engine::LogCapture log;
        client->SetEnabled(true);
        client->URL = url;
        client->Connect();
        EXPECT_TRUE(log.Contains(std::string("[WS] URL错误:") + url));
        EXPECT_FALSE(client->enabled());
        EXPECT_EQ(client->ConnectAttempts(), 0);
    }
    client->SetEnabled(true);
    client->URL = "WS://127.0.0.1:" + std::to_string(port);
    client->Connect();
    EXPECT_TRUE(Run([&] { return client->IsConnected(); }));
}

// A hostile WebSocket peer on loopback: it accepts the connection and then
// either never answers the handshake or answers it and falls silent for
// good, holding the socket open.
class SilentPeer {
public:
    explicit SilentPeer(bool handshake) : handshake_(handshake) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentPeer() {
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
        if (conn_ >= 0) ::close(conn_);
    }
    int port() const { return port_; }

private:
    void Serve() {
        conn_ = ::accept(listen_, nullptr, nullptr);
        if (conn_ < 0 || !handshake_) return;
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(conn_, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        const std::string field = "Sec-WebSocket-Key: ";
        size_t at = request.find(field);
        if (at == std::string::npos) return;
        std::string key = request.substr(at + field.size(), 24);
        std::string magic = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_Digest(magic.data(), magic.size(), digest, &size, EVP_sha1(), nullptr);
        unsigned char accept[64] = {};
        EVP_EncodeBlock(accept, digest, static_cast<int>(size));
        std::string reply =
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            std::string(reinterpret_cast<char*>(accept)) + "\r\n\r\n";
        ::send(conn_, reply.data(), reply.size(), MSG_NOSIGNAL);
        // Then silence: nothing is read or written again.
    }

    bool handshake_;
    int listen_ = -1, conn_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Closing and destroying the client never wait on such a peer: Close hands
// the connection over at once, the close processing runs, and the object
// is gone within the bounded close time; destroying the client returns at
// once even while its connection is still held.
TEST_F(RpcE2E, ClosingNeverWaitsOnASilentPeer) {
    using Clock = std::chrono::steady_clock;
    for (bool handshake : {false, true}) {
        SCOPED_TRACE(handshake ? "silent after the handshake" : "no handshake");
        SilentPeer peer(handshake);
        NewClient();
        client->URL = "ws://127.0.0.1:" + std::to_string(peer.port()) + "/";
        client->Connect();
        if (handshake)
            ASSERT_TRUE(Run([&] { return client->IsConnected(); }));
        else
            Run([] { return false; }, 0.3);
        closed = 0;
        auto start = Clock::now();
        client->Close();
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
        ASSERT_TRUE(Run([&] { return closed == 1; }, 5));

        // A second connection, still held by the peer, when the client goes.
        client->Connect();
        Run([] { return false; }, 0.2);
        start = Clock::now();
        h.engine().Destroy(client->node());
        h.Step();
        client = nullptr;
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    }
}

}  // namespace
