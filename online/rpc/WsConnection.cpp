#include "online/rpc/WsConnection.h"

// Boost 1.74 Asio uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>

namespace VelaPlugin::RPC {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Everything the connection thread touches. Handlers run on that thread
// only; other threads reach it through net::post.
struct WsConnection::Impl : std::enable_shared_from_this<Impl> {
    Impl(net::io_context& context, std::string h, std::string p, std::string t, Events e,
         std::atomic<bool>& openFlag)
        : io(context),
          host(std::move(h)),
          port(std::move(p)),
          target(std::move(t)),
          events(std::move(e)),
          open(openFlag) {}

    net::io_context& io;
    tcp::resolver resolver{io};
    websocket::stream<beast::tcp_stream> ws{io};
    net::steady_timer closeDeadline{io};
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    std::string host, port, target;
    std::mutex eventsMutex;  // guards `events` against Close from another thread
    Events events;
    std::atomic<bool>& open;
    bool closing = false;
    bool closed = false;

    void Raise(const std::function<void(Events&)>& fn) {
        std::lock_guard lock(eventsMutex);
        fn(events);
    }
    void Fail(const std::string& reason) {
        if (closed) return;
        closed = true;
        open = false;
        Raise([&](Events& e) {
            if (e.onClose) e.onClose(reason);
        });
        beast::error_code ec;
        beast::get_lowest_layer(ws).socket().close(ec);
        // Nothing more is done on this connection: no timer of the stream
        // keeps the thread alive.
        io.stop();
    }

    void Begin() {
        auto self = shared_from_this();
        resolver.async_resolve(
            host, port, [self](beast::error_code ec, tcp::resolver::results_type r) {
                if (ec) return self->Fail("resolve: " + ec.message());
                beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(30));
                beast::get_lowest_layer(self->ws).async_connect(r, [self](beast::error_code ec2,
                                                                          const tcp::endpoint&) {
                    if (ec2) return self->Fail("connect: " + ec2.message());
                    beast::get_lowest_layer(self->ws).expires_never();
                    // Small frames go out at once (no Nagle delay behind an
                    // unacknowledged one).
                    beast::error_code nd;
                    beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), nd);
                    self->ws.set_option(
                        websocket::stream_base::timeout::suggested(beast::role_type::client));
                    self->ws.text(true);
                    std::string hostHeader = self->host + ":" + self->port;
                    self->ws.async_handshake(
                        hostHeader, self->target, [self](beast::error_code ec3) {
                            if (ec3) return self->Fail("handshake: " + ec3.message());
                            if (self->closing) return self->Fail("closed");
                            self->open = true;
                            self->Raise([](Events& e) {
                                if (e.onOpen) e.onOpen();
                            });
                            self->Read();
                            self->Write();
                        });
                });
            });
    }

    void Read() {
        auto self = shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail(ec == websocket::error::closed ? "closed" : ec.message());
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->Raise([&](Events& e) {
                if (e.onMessage) e.onMessage(std::move(text));
            });
            self->Read();
        });
    }

    // Writes the first queued text; the completion continues with the next.
    void Write() {
        if (!open || outbox.empty()) return;
        auto self = shared_from_this();
        ws.async_write(net::buffer(outbox.front()), [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail("write: " + ec.message());
            self->outbox.pop_front();
            self->Write();
        });
    }

    // Drops the socket and ends the thread's work, whatever is pending.
    void Abandon() {
        closed = true;
        open = false;
        beast::error_code ec;
        resolver.cancel();
        closeDeadline.cancel();
        beast::get_lowest_layer(ws).socket().close(ec);
        io.stop();
    }

    void Shutdown() {
        closing = true;
        if (!open) {
            // Not open yet (or already failed): abandon the attempt.
            Abandon();
            return;
        }
        auto self = shared_from_this();
        open = false;
        // A peer that never answers the close is not waited for.
        closeDeadline.expires_after(std::chrono::seconds(CLOSE_TIMEOUT));
        closeDeadline.async_wait([self](beast::error_code ec) {
            if (!ec) self->Abandon();
        });
        ws.async_close(websocket::close_code::normal,
                       [self](beast::error_code) { self->Abandon(); });
    }
};

WsConnection::WsConnection(std::string host, std::string port, std::string target, Events events)
    : io_(std::make_unique<net::io_context>()),
      impl_(std::make_shared<Impl>(*io_, std::move(host), std::move(port), std::move(target),
                                   std::move(events), open_)) {}

WsConnection::~WsConnection() {
    {
        std::lock_guard lock(impl_->eventsMutex);
        impl_->events = {};
    }
    // No polite close here: the peer is not waited for.
    io_->stop();
    if (thread_.joinable()) thread_.join();
    impl_.reset();
    io_.reset();  // destroys the queued handlers and with them the Impl
}

void WsConnection::Start() {
    auto impl = impl_;
    net::post(*io_, [impl] { impl->Begin(); });
    thread_ = std::thread([this, io = io_.get()] {
        io->run();
        finished_ = true;
    });
}

void WsConnection::Send(std::string text) {
    auto impl = impl_;
    net::post(impl->io, [impl, t = std::move(text)]() mutable {
        bool idle = impl->outbox.empty();
        impl->outbox.push_back(std::move(t));
        if (idle) impl->Write();
    });
}

void WsConnection::Close() {
    {
        std::lock_guard lock(impl_->eventsMutex);
        impl_->events = {};
    }
    auto impl = impl_;
    net::post(impl->io, [impl] {
        if (!impl->closing) impl->Shutdown();
    });
    // A connection that never started has no thread to run the close.
    if (!thread_.joinable()) finished_ = true;
}

}  // namespace VelaPlugin::RPC
