#pragma once
// WsConnection: one client WebSocket connection (RFC 6455 text messages) on
// Boost.Beast, run by an io_context on a thread of its own. Its open,
// message and close notifications are raised on that thread; Send may be
// called from any thread and queues the text for writing in order. Close
// detaches the notifications first, so none is raised after it returns,
// then closes the connection politely but bounded: after CLOSE_TIMEOUT
// seconds without the peer's answer (or a handshake that never ends) the
// socket is dropped and the thread ends (Finished). Neither Close nor the
// destructor waits on the peer: the destructor stops the thread's work at
// once and joins it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace boost::asio {
class io_context;
}

namespace VelaPlugin::RPC {

class WsConnection {
public:
    static constexpr int CLOSE_TIMEOUT = 1;  // seconds

    struct Events {
        std::function<void()> onOpen;
        std::function<void(std::string text)> onMessage;
        std::function<void(std::string reason)> onClose;  // also for a failed open
    };

    WsConnection(std::string host, std::string port, std::string target, Events events);
    ~WsConnection();
    WsConnection(const WsConnection&) = delete;
    WsConnection& operator=(const WsConnection&) = delete;

    // Starts resolving, connecting and the handshake.
    void Start();
    void Send(std::string text);
    void Close();
    bool IsOpen() const { return open_; }
    bool Finished() const { return finished_; }

private:
    struct Impl;
    // The io_context outlives Impl: destroying it destroys the handlers
    // still queued, which own the Impl.
    std::unique_ptr<boost::asio::io_context> io_;
    std::shared_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> open_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace VelaPlugin::RPC
