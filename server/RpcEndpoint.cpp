/*
 * Serves JSON frames over WebSocket with blocking calls, one thread accepting and one per
 * connection. Each connection's thread reads a frame, decrypts it if configured, acts on it and
 * writes the answer before reading the next, so its writes never overlap. Other threads end a
 * connection only by shutting down its socket, which makes the blocked read fail. mutex_ guards
 * the session list and each session's own mutex its handle and closed flag; where both are needed,
 * mutex_ is taken first.
 */
#include "server/RpcEndpoint.h"

#include <sys/socket.h>

// Boost 1.74 Asio uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <iostream>
#include <map>

#include "json/Json.h"
#include "online/crypto/AESUtil.h"

namespace wcserver {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace VelaPlugin::Data::Json;

// The acceptor is built from `io`, so `io` must be declared first. Nothing runs the context, since
// all calls on it are synchronous.
struct RpcEndpoint::Impl {
    net::io_context io;
    tcp::acceptor acceptor{io};
};

// One connection: its socket until the WebSocket stream takes it over, the
// thread serving it, and the native handle for dropping it from outside.
struct RpcEndpoint::Session {
    explicit Session(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    std::thread thread;
    // Guards `fd` and `closed`, which Serve changes at its end while DropAll and OpenConnections
    // may be reading them.
    std::mutex mutex;
    int fd = -1;  // valid while !closed
    bool closed = false;
};

RpcEndpoint::RpcEndpoint(std::string encryptKey, std::string encryptIV)
    : key_(std::move(encryptKey)), iv_(std::move(encryptIV)), impl_(std::make_unique<Impl>()) {}

RpcEndpoint::~RpcEndpoint() {
    Stop();
}

int RpcEndpoint::Start(const std::string& host, int port) {
    boost::system::error_code ec;
    tcp::endpoint ep(net::ip::make_address(host, ec), static_cast<unsigned short>(port));
    if (ec) throw std::runtime_error("bad WebSocket address " + host);
    auto& acc = impl_->acceptor;
    acc.open(ep.protocol(), ec);
    // Lets a restarted service bind the port while old connections still linger in TIME_WAIT.
    if (!ec) acc.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acc.bind(ep, ec);
    if (!ec) acc.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen for WebSocket on port " + std::to_string(port) +
                                 ": " + ec.message());
    // Read back from the socket, since port 0 lets the system choose.
    int bound = acc.local_endpoint().port();
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return bound;
}

// The order matters: the flag is set before the accept is woken, so the loop ends, and the
// acceptor is joined before DropAll, so no session can be added afterwards. Later calls return at
// once. The flag is never cleared, so a stopped endpoint can't accept again.
void RpcEndpoint::Stop() {
    if (stopping_.exchange(true)) return;
    // Wakes the blocking accept; then every connection's blocking read.
    if (impl_->acceptor.is_open()) ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    DropAll();
    std::vector<std::shared_ptr<Session>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(sessions_);
    }
    for (auto& s : all)
        if (s->thread.joinable()) s->thread.join();
    boost::system::error_code ec;
    impl_->acceptor.close(ec);
}

// Shuts the sockets down but doesn't close them: each descriptor stays with its stream until
// Serve, woken by the failed read, lets it go.
void RpcEndpoint::DropAll() {
    std::lock_guard lock(mutex_);
    for (auto& s : sessions_) {
        std::lock_guard sl(s->mutex);
        if (!s->closed && s->fd >= 0) ::shutdown(s->fd, SHUT_RDWR);
    }
}

// Ended sessions stay in the list until the next accept or Stop, so the list's size would count
// too many.
int RpcEndpoint::OpenConnections() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& s : sessions_) {
        std::lock_guard sl(s->mutex);
        if (!s->closed) ++n;
    }
    return n;
}

void RpcEndpoint::AcceptLoop() {
    while (!stopping_) {
        tcp::socket sock(impl_->io);
        boost::system::error_code ec;
        impl_->acceptor.accept(sock, ec);
        if (stopping_) break;
        if (ec) continue;
        sock.set_option(tcp::no_delay(true), ec);  // replies leave at once
        auto s = std::make_shared<Session>(std::move(sock));
        // Taken before Serve moves the socket into its stream; the move keeps the same descriptor.
        s->fd = s->socket.native_handle();
        std::lock_guard lock(mutex_);
        // Reap connections that have ended.
        std::erase_if(sessions_, [](const std::shared_ptr<Session>& old) {
            std::lock_guard sl(old->mutex);
            if (!old->closed) return false;
            // `closed` is set at the very end of Serve, so this waits only for the stream to be
            // torn down.
            old->thread.join();
            return true;
        });
        sessions_.push_back(s);
        // Started while mutex_ is held, so no one who takes the lock finds the session without its
        // thread. The captured pointer keeps the session alive as long as Serve runs.
        s->thread = std::thread([this, s] { Serve(*s); });
    }
}

std::string RpcEndpoint::Seal(const std::string& text) const {
    // Serve tests the same two values before decrypting, so both directions are either encrypted
    // or plain.
    if (key_.empty() || iv_.empty()) return text;
    return VelaPlugin::Security::AESUtil::Encrypt(std::string_view(text), key_, iv_);
}

void RpcEndpoint::Serve(Session& s) {
    websocket::stream<tcp::socket> ws(std::move(s.socket));
    std::map<std::int32_t, std::int32_t> forwarded;  // our request id -> caller's id
    std::int32_t nextId = 0;
    auto send = [&](const JObjectPtr& frame) {
        std::string out = Seal(frame->ToString());
        ws.text(true);
        ws.write(net::buffer(out));
    };
    // "E" and "P" are added only when given, so a reply may carry neither.
    auto reply = [&](std::int32_t id, const char* error, const JTokenPtr& result) {
        auto r = std::make_shared<JObject>();
        r->Add("T", "Resp");
        r->Add("ID", id);
        if (error) r->Add("E", error);
        if (result) r->Add("P", result);
        send(r);
    };
    try {
        ws.accept();
        for (;;) {
            beast::flat_buffer buffer;
            ws.read(buffer);
            std::string text = beast::buffers_to_string(buffer.data());
            JObjectPtr f;
            try {
                if (!key_.empty() && !iv_.empty())
                    text = VelaPlugin::Security::AESUtil::Decrypt(text, key_, iv_);
                f = JObject::OptParse(text, nullptr);
            } catch (const std::exception&) {
                f = nullptr;
            }
            if (!f) continue;  // not a frame of ours: dropped
            std::string t = (*f)["T"]->OptString();
            if (t == "Ping") {
                auto pong = std::make_shared<JObject>();
                pong->Add("T", "Pong");
                pong->Add("P", (*f)["P"]);
                send(pong);
            } else if (t == "Resp") {
                auto id = (*f)["ID"]->GetInt();
                if (!id) continue;
                auto it = forwarded.find(*id);
                // Unknown ids are dropped, and so is a second answer, since the entry is erased
                // after the first.
                if (it == forwarded.end()) continue;
                auto err = (*f)["E"]->GetString();
                auto result = std::make_shared<JObject>();
                if (err) result->Add("E", *err);
                if ((*f)["P"]->Type() != JType::None) result->Add("P", (*f)["P"]);
                // The client's error travels inside "P", not as the reply's own "E". If request 7
                // is an "Rpc.Call", the client is called with id 1 and forwarded[1] is 7; its
                // answer to 1 with "P" x goes back as a reply to 7 with "P" {"P": x}.
                reply(it->second, nullptr, result);
                forwarded.erase(it);
            } else if (t == "Req" || t == "Push") {
                auto id = (*f)["ID"]->GetInt();
                auto action = (*f)["A"]->GetString();
                if (!id || !action) continue;
                JObjectPtr p = (*f)["P"]->OptObject();
                bool isReq = t == "Req";
                if (*action == "Echo.Echo") {
                    if (isReq) reply(*id, nullptr, p);
                } else if (*action == "Echo.Fail") {
                    if (isReq) reply(*id, "Echo failed", nullptr);
                } else if (*action == "Echo.Slow") {
                    // never answered
                } else if (*action == "Rpc.Kill") {
                    auto kill = std::make_shared<JObject>();
                    kill->Add("T", "Kill");
                    kill->Add("R", (*p)["reason"]->OptString());
                    send(kill);
                    boost::system::error_code ec;
                    ws.close(websocket::close_code::normal, ec);
                    break;
                } else if (*action == "Rpc.Raw") {
                    std::string raw = (*p)["text"]->OptString();
                    ws.text(true);
                    // Written without Seal, so the text goes out unencrypted even when a key is
                    // set.
                    ws.write(net::buffer(raw));
                } else if (*action == "Rpc.Drop") {
                    break;
                } else if (*action == "Rpc.Call") {
                    bool push = (*p)["push"]->OptBool(false);
                    auto call = std::make_shared<JObject>();
                    call->Add("T", push ? "Push" : "Req");
                    call->Add("ID", ++nextId);
                    call->Add("A", (*p)["A"]->OptString());
                    if ((*p)["P"]->IsObject()) call->Add("P", (*p)["P"]);
                    send(call);
                    // No answer will come for a push, so the caller gets an empty object now. For
                    // a request, the id is remembered only if the caller itself expects a reply.
                    if (push) {
                        if (isReq) reply(*id, nullptr, std::make_shared<JObject>());
                    } else if (isReq) {
                        forwarded[nextId] = *id;
                    }
                } else if (isReq) {
                    reply(*id, "RPC请求不支持", nullptr);
                }
            }
        }
    } catch (const std::exception&) {
        // Closed or dropped by the peer, or by DropAll/Stop.
    }
    // Done before the stream closes the descriptor. Otherwise DropAll could shut down a number
    // that the system has already given to another connection.
    std::lock_guard sl(s.mutex);
    s.closed = true;
    s.fd = -1;
    // The stream (and its socket) closes as it goes out of scope right after.
}

}  // namespace wcserver
