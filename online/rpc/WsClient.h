#pragma once
// WsClient: the framework's client for the symmetric RPC protocol over one
// WebSocket connection. Either side sends requests ("Req", answered by a
// "Resp"), pushes, pings and pongs; the server may order the client off
// ("Kill"). Each frame is one compact JSON object, AES-encrypted as a whole
// when both EncryptKey and EncryptIV are set. Incoming requests go to the
// handlers of Router. Outgoing requests are numbered from 1; queued ones go
// out one at a time (pushes queued before a request travel with it), wait
// REQ_TIMEOUT seconds for their reply and fail locally on disconnection.
//
// The connection (WsConnection) runs on its own thread; its notifications
// only append work to a locked queue that the client's per-frame step runs
// on the main thread, where all request state lives. Time is the engine's
// unscaled time since start. The client is a persistent behaviour made by
// Create(); disabling it cancels a pending reconnect, resets the attempt
// count and closes.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Signal.h"
#include "json/JObject.h"
#include "online/rpc/RPCReq.h"
#include "online/rpc/RPCResp.h"
#include "online/rpc/RPCRouter.h"
#include "online/rpc/WsConnection.h"

namespace VelaPlugin::RPC {

class WsClient : public engine::Behaviour {
public:
    using JObjectPtr = Data::Json::JObjectPtr;

    static constexpr double PING_INTERVAL = 1;
    static constexpr double PING_TIMEOUT = 30;
    static constexpr double REQ_TIMEOUT = 30;
    static constexpr double RECON_INTERVAL = 1;
    static constexpr int RECON_TRY = 30;
    static constexpr double RECON_INTERVAL2 = 30;
    static constexpr const char* ERR_OFFLINE = "与服务器的连接已断开";
    static constexpr const char* ERR_TIMEOUT = "请求超时";

    // A new client on a persistent node named "WsClient" of the current
    // engine.
    static WsClient* Create();
    ~WsClient() override;

    std::string URL;
    std::string EncryptKey, EncryptIV;
    bool AutoReconnect = false;
    bool AutoPing = false;
    bool WriteLog = false;
    RPCRouter Router;
    engine::Signal<> OnConnected;
    engine::Signal<> OnClosed;
    engine::Signal<std::string> OnServerKill;
    std::int32_t Ping = 0;  // last round trip, milliseconds

    void Connect();
    void Close();
    bool IsConnected() const { return socket_ && socket_->IsOpen(); }

    void Req(const std::string& action, JObjectPtr param, OnRPCResp cb);
    void ReqNow(const std::string& action, JObjectPtr param, OnRPCResp cb);
    void Push(const std::string& action, JObjectPtr param);
    void PushNow(const std::string& action, JObjectPtr param);

    // The pure steps of a received message. The frame object of a message
    // text (decrypted already): null when the JSON is not an object; throws
    // the JsonException of text that is not JSON.
    static JObjectPtr ParseFrame(const std::string& text);
    // A clock in milliseconds as pings carry it: `seconds` in single
    // precision times 1000, truncated toward zero and wrapped to 32 bits (so
    // a clock past 24.8 days wraps instead of overflowing).
    static std::int32_t Millis(double seconds);
    // The round trip a "Pong" reports: the clock now minus the echoed "P"
    // (AsInt, which throws the JSON error when it is not a number), wrapped
    // to 32 bits like the clock.
    static std::int32_t RoundTrip(double nowSeconds, const Data::Json::JTokenPtr& echoed);

    // Inspection.
    int ConnectAttempts() const { return connTry_; }
    // Seconds until the scheduled reconnect, if one is pending.
    std::optional<double> ReconnectIn() const;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The queue shared with the connection thread.
    struct Inbox {
        std::mutex mutex;
        std::deque<std::function<void()>> actions;
        void Post(std::function<void()> fn) {
            std::lock_guard lock(mutex);
            actions.push_back(std::move(fn));
        }
    };

    double Now() const;
    std::shared_ptr<RPCReq> NewReq(const std::string& action, JObjectPtr param, OnRPCResp cb);
    void CheckToSend();
    void Send(const std::shared_ptr<RPCReq>& req);
    void SendJson(const JObjectPtr& frame);
    void InvokeResp(const std::shared_ptr<RPCReq>& req, const std::string& error);
    void InvokeResp(const RPCResp& resp);
    void RunActions();
    void OnOpened(std::uint64_t id);
    void OnMessage(std::uint64_t id, const std::string& text);
    void OnSocketClosed(std::uint64_t id);
    void CloseProcessing();
    void Dispatch(const JObjectPtr& frame);
    void ReapClosed();

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::deque<std::shared_ptr<RPCReq>> reqQueue_;
    std::map<std::int32_t, std::shared_ptr<RPCReq>> sendingReq_;
    std::unique_ptr<WsConnection> socket_;
    std::uint64_t socketId_ = 0;  // tag of socket_'s notifications
    std::vector<std::unique_ptr<WsConnection>> closing_;
    std::int32_t nowReqID_ = 0;
    int connTry_ = 0;
    double lastPing_ = 0, lastRecv_ = 0;
    std::optional<double> reconnectAt_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace VelaPlugin::RPC
