#pragma once
// RpcEndpoint: the reference service's WebSocket RPC endpoint, a Boost.Beast
// server on its own port with one thread for accepting and one per
// connection. Frames are the RPC client's JSON objects ("Req", "Push",
// "Resp", "Ping", "Pong", "Kill"), AES-encrypted as a whole when a key and
// an IV are configured. Frames that are not JSON objects, lack members or do
// not decrypt are dropped.
//
// Actions it answers:
//   "Echo.Echo"  replies with the parameters unchanged
//   "Echo.Fail"  replies with the error "Echo failed"
//   "Echo.Slow"  never replies (for time-outs)
//   "Rpc.Kill"   sends {"T":"Kill","R": P.reason} and closes
//   "Rpc.Raw"    sends P.text as one frame as it is (bad-frame tests)
//   "Rpc.Drop"   drops the TCP connection without a WebSocket close
//   "Rpc.Call"   P {"A", "P", "push"}: calls the client back with that
//                request (or push) and replies with the client's answer
//                ({"E", "P"} of it; {} at once for a push)
// Anything else: a "Req" gets {"E": "RPC请求不支持"}, a "Push" nothing.
// Pings are answered with pongs.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wcserver {

class RpcEndpoint {
public:
    RpcEndpoint(std::string encryptKey = "", std::string encryptIV = "");
    ~RpcEndpoint();
    RpcEndpoint(const RpcEndpoint&) = delete;
    RpcEndpoint& operator=(const RpcEndpoint&) = delete;

    // Binds `host`:`port` (0 = any free port), starts accepting and returns
    // the bound port. Throws std::runtime_error when the bind fails.
    int Start(const std::string& host, int port);
    // Closes every connection and stops accepting; joins all threads.
    void Stop();
    // Drops every open connection abruptly (the server "going away").
    void DropAll();
    // Connections currently open.
    int OpenConnections() const;

private:
    struct Session;
    void AcceptLoop();
    void Serve(Session& s);
    std::string Seal(const std::string& text) const;

    std::string key_, iv_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread acceptor_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Session>> sessions_;
};

}  // namespace wcserver
