/*
 * Drives one WebSocket session at a time and matches replies to requests by number. The
 * connection's callbacks post closures into inbox_; Update runs them first, then handles
 * reconnecting, the heartbeat and request timeouts. Outgoing calls pass through CheckToSend and
 * Send, and a request's outcome, be it reply, timeout or disconnection, ends in InvokeResp, which
 * calls back and restarts the queue. Incoming text goes through OnMessage to Dispatch. socketId_
 * changes whenever socket_ is started or let go, so work tagged with an older number is ignored.
 */
#include "online/rpc/WsClient.h"

#include <cmath>
#include <regex>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "json/Json.h"
#include "online/crypto/AESUtil.h"

namespace VelaPlugin::RPC {

using namespace Data::Json;
using engine::Log;

namespace {

std::string Text(const JTokenPtr& t) {
    return t ? t->ToString() : "";
}

}  // namespace

WsClient* WsClient::Create() {
    engine::Engine* e = engine::Engine::Current();
    engine::Node* n = e->CreateNode("WsClient", e->persistentRoot());
    return n->AddComponent<WsClient>();
}

WsClient::~WsClient() {
    *alive_ = false;
}

double WsClient::Now() const {
    return node() ? node()->engine().time().unscaledTime : 0;
}

std::optional<double> WsClient::ReconnectIn() const {
    if (!reconnectAt_) return std::nullopt;
    return *reconnectAt_ - Now();
}

// Connecting ---------------------------------------------------------------------

void WsClient::Connect() {
    // A connection still being opened also counts, so repeated calls neither open a second one nor
    // raise the attempt count.
    if (socket_) return;
    reconnectAt_.reset();
    // ws://host[:port][/path]; any other scheme, wss included, is refused.
    static const std::regex kUrl(
        R"(^[wW][sS]://([A-Za-z0-9.\-_~%]+)(?::([0-9]{1,5}))?(/[^\s#]*)?$)");
    std::smatch m;
    // The pattern admits at most five digits, so stoi cannot overflow; a port such as 70000
    // matches it and is refused by the range check.
    if (URL.empty() || !std::regex_match(URL, m, kUrl) ||
        (m[2].matched && std::stoi(m[2].str()) > 65535)) {
        Log::Error("[WS] URL错误:" + URL);
        SetEnabled(false);
        return;
    }
    ++connTry_;
    if (!enabled()) SetEnabled(true);

    // The notifications only queue work for the main thread, tagged with
    // the connection they came from.
    std::weak_ptr<Inbox> inbox = inbox_;
    // The closures hold this number by value and the inbox weakly, so a notification that arrives
    // after the client is gone finds no queue and is dropped.
    std::uint64_t id = ++socketId_;
    WsConnection::Events ev;
    ev.onOpen = [this, inbox, id] {
        if (auto in = inbox.lock()) in->Post([this, id] { OnOpened(id); });
    };
    ev.onMessage = [this, inbox, id](std::string text) {
        if (auto in = inbox.lock()) in->Post([this, id, t = std::move(text)] { OnMessage(id, t); });
    };
    ev.onClose = [this, inbox, id](std::string) {
        if (auto in = inbox.lock()) in->Post([this, id] { OnSocketClosed(id); });
    };
    socket_ = std::make_unique<WsConnection>(m[1].str(), m[2].matched ? m[2].str() : "80",
                                             m[3].matched ? m[3].str() : "/", std::move(ev));
    socket_->Start();
}

void WsClient::Close() {
    if (!socket_) return;
    // WsConnection::Close detaches the notifications, so OnSocketClosed will not run for this
    // socket and CloseProcessing is queued by hand. The object stays in closing_ because
    // destroying it now would cut the closing handshake short.
    socket_->Close();
    closing_.push_back(std::move(socket_));
    ++socketId_;  // notifications still queued from it are ignored
    inbox_->Post([this] { CloseProcessing(); });
}

void WsClient::OnDisable() {
    reconnectAt_.reset();
    connTry_ = 0;
    Close();
}

void WsClient::OnDestroy() {
    *alive_ = false;
    Close();
}

void WsClient::ReapClosed() {
    std::erase_if(closing_, [](const std::unique_ptr<WsConnection>& c) { return c->Finished(); });
}

// Requests -----------------------------------------------------------------------

std::shared_ptr<RPCReq> WsClient::NewReq(const std::string& action, JObjectPtr param,
                                         OnRPCResp cb) {
    auto r = std::make_shared<RPCReq>();
    r->ID = ++nowReqID_;
    r->Action = action;
    r->Param = std::move(param);
    r->OnResp = std::move(cb);
    return r;
}

void WsClient::Req(const std::string& action, JObjectPtr param, OnRPCResp cb) {
    reqQueue_.push_back(NewReq(action, std::move(param), std::move(cb)));
    CheckToSend();
}

void WsClient::ReqNow(const std::string& action, JObjectPtr param, OnRPCResp cb) {
    // Skips the queue, so it can be in flight beside a queued request; while unanswered it also
    // holds the queue back, since CheckToSend looks at the whole of sendingReq_.
    Send(NewReq(action, std::move(param), std::move(cb)));
}

void WsClient::Push(const std::string& action, JObjectPtr param) {
    reqQueue_.push_back(NewReq(action, std::move(param), nullptr));
    CheckToSend();
}

void WsClient::PushNow(const std::string& action, JObjectPtr param) {
    Send(NewReq(action, std::move(param), nullptr));
}

void WsClient::CheckToSend() {
    // At most one queued request awaits its reply.
    if (!sendingReq_.empty()) return;
    while (!reqQueue_.empty()) {
        auto r = reqQueue_.front();
        // Removed before sending, because an offline Send calls back at once and can re-enter this
        // method through InvokeResp.
        reqQueue_.pop_front();
        Send(r);
        if (r->NeedResp()) return;
    }
}

void WsClient::Send(const std::shared_ptr<RPCReq>& req) {
    if (req->NeedResp()) {
        req->StartTime = static_cast<float>(Now());
        sendingReq_[req->ID] = req;
    }
    if (IsConnected()) {
        if (WriteLog && !req->NeedResp())
            Log::Info("[WS] >> " + req->Action + " P:" + Text(req->Param));
        SendJson(req->ToJson());
    } else {
        // The request is failed, not kept for the new connection; its callback runs before Send
        // returns.
        InvokeResp(req, ERR_OFFLINE);
        Connect();
    }
}

void WsClient::SendJson(const JObjectPtr& frame) {
    if (!IsConnected()) return;
    std::string text = frame->ToString();
    if (!EncryptKey.empty() && !EncryptIV.empty())
        text = Security::AESUtil::Encrypt(std::string_view(text), EncryptKey, EncryptIV);
    socket_->Send(std::move(text));
}

void WsClient::InvokeResp(const std::shared_ptr<RPCReq>& req, const std::string& error) {
    InvokeResp(RPCResp(req, error, nullptr, nullptr, true));
}

void WsClient::InvokeResp(const RPCResp& resp) {
    const auto& req = resp.Req;
    // Removed before the callback, so that a new Req issued there is not held back by this
    // finished one.
    sendingReq_.erase(req->ID);
    if (!req->OnResp) return;
    if (WriteLog) {
        std::string line = "[WS] >> " + req->Action + " P:" + Text(req->Param) +
                           " -> E:" + resp.Error.value_or("") + " R:" + Text(resp.Ret);
        resp.Error ? Log::Error(line) : Log::Info(line);
    }
    // An exception from the callback must not skip the CheckToSend below, or the requests queued
    // behind this one would stall.
    try {
        req->OnResp(resp);
    } catch (const std::exception& e) {
        Log::Error(std::string("RPC回调发生异常 ") + e.what());
    }
    CheckToSend();
}

// Main-thread step ------------------------------------------------------------------

void WsClient::RunActions() {
    // Actions added while running run in the same step.
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(inbox_->mutex);
            if (inbox_->actions.empty()) return;
            next = std::move(inbox_->actions.front());
            inbox_->actions.pop_front();
        }
        // Run with the lock released: an action may call Close, which posts under the same
        // non-recursive mutex and would deadlock.
        next();
    }
}

void WsClient::Update() {
    // Queued messages go first so that they refresh lastRecv_ before the timeout test; after a
    // long frame, data already received still counts.
    RunActions();
    ReapClosed();
    double now = Now();
    if (reconnectAt_ && now >= *reconnectAt_) {
        reconnectAt_.reset();
        Connect();
    }
    if (!IsConnected()) return;
    // Zero means nothing has arrived on this connection yet, so silence is measured only from the
    // first message on.
    if (lastRecv_ > 0 && now - lastRecv_ >= PING_TIMEOUT) {
        Log::Error("[WS] 心跳超时，连接断开");
        Close();
        return;
    }
    if (AutoPing && now - lastPing_ >= PING_INTERVAL) {
        lastPing_ = now;
        auto ping = std::make_shared<JObject>();
        ping->Add("T", "Ping");
        ping->Add("P", Millis(now));
        SendJson(ping);
    }
    std::vector<std::shared_ptr<RPCReq>> expired;
    for (auto& [id, r] : sendingReq_)
        if (now - r->StartTime >= REQ_TIMEOUT) expired.push_back(r);
    for (auto& r : expired)
        InvokeResp(r, ERR_TIMEOUT);
}

// Notifications -----------------------------------------------------------------------

void WsClient::OnOpened(std::uint64_t id) {
    if (id != socketId_) return;
    if (WriteLog) Log::Info("[WS] 已连接到服务器");
    connTry_ = 0;
    OnConnected();
}

void WsClient::OnSocketClosed(std::uint64_t id) {
    if (id != socketId_ || !socket_) return;
    closing_.push_back(std::move(socket_));
    ++socketId_;
    CloseProcessing();
}

void WsClient::CloseProcessing() {
    if (WriteLog) Log::Info(lastRecv_ > 0 ? "[WS] 连接已断开" : "[WS] 连接失败");
    lastPing_ = lastRecv_ = 0;
    if (socket_) {
        closing_.push_back(std::move(socket_));
        ++socketId_;
    }
    // A copy is walked because InvokeResp erases entries. Once the last is gone, CheckToSend goes
    // on to reqQueue_, and with no connection those requests fail with ERR_OFFLINE too.
    std::vector<std::shared_ptr<RPCReq>> pending;
    for (auto& [id, r] : sendingReq_)
        pending.push_back(r);
    for (auto& r : pending)
        InvokeResp(r, ERR_OFFLINE);
    OnClosed();
    if (enabled() && AutoReconnect)
        reconnectAt_ = Now() + (connTry_ < RECON_TRY ? RECON_INTERVAL : RECON_INTERVAL2);
}

void WsClient::OnMessage(std::uint64_t id, const std::string& raw) {
    if (id != socketId_) return;
    // Set before decoding, so even a frame that cannot be decrypted or parsed counts as a sign of
    // life.
    lastRecv_ = Now();
    std::string text = raw;
    if (!EncryptKey.empty() && !EncryptIV.empty()) {
        try {
            text = Security::AESUtil::Decrypt(raw, EncryptKey, EncryptIV);
        } catch (const std::exception& e) {
            Log::Error("[WS] 收到数据解密失败：" + raw + " " + e.what());
            return;
        }
    }
    // Also catches JSON errors raised while dispatching, such as a Pong whose P is not a number;
    // the connection stays up.
    try {
        JObjectPtr frame = ParseFrame(text);
        if (!frame) {
            Log::Error("[WS] 收到数据格式异常：" + text);
            return;
        }
        Dispatch(frame);
    } catch (const JsonException& e) {
        Log::Error("[WS] 收到数据格式异常：" + text + " " + e.what());
    }
}

JObjectPtr WsClient::ParseFrame(const std::string& text) {
    JTokenPtr parsed = JToken::Parse(text);
    return parsed ? parsed->GetObject() : nullptr;
}

std::int32_t WsClient::Millis(double seconds) {
    // Whole milliseconds of the single-precision clock; a clock too far out
    // for a 64-bit millisecond count (or not finite) reads as 0.
    if (!(std::fabs(seconds) < 9.2e15)) return 0;
    // The bound above keeps the product under 2^63, about 9.22e18, and its negated comparison
    // catches NaN. At 2147484 seconds the float product is 2147483904, which wraps to -2147483392.
    const float ms = static_cast<float>(seconds) * 1000;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(ms)));
}

std::int32_t WsClient::RoundTrip(double nowSeconds, const JTokenPtr& echoed) {
    // Unsigned subtraction survives the wrap: sent 2147483392 and now -2147483392 give 512, not a
    // huge negative number.
    const auto now = static_cast<std::uint32_t>(Millis(nowSeconds));
    const auto sent = static_cast<std::uint32_t>(echoed->AsInt());
    return static_cast<std::int32_t>(now - sent);
}

void WsClient::Dispatch(const JObjectPtr& frame) {
    std::string type = (*frame)["T"]->AsString().value_or("");
    if (type == "Ping") {
        auto pong = std::make_shared<JObject>();
        pong->Add("T", "Pong");
        pong->Add("P", (*frame)["P"]);
        SendJson(pong);
    } else if (type == "Pong") {
        Ping = RoundTrip(Now(), (*frame)["P"]);
    } else if (type == "Req" || type == "Push") {
        auto req = RPCReq::FromJson(frame);
        if (type == "Req") {
            // The reply sender; a handler may keep the request and answer later.
            std::weak_ptr<bool> alive = alive_;
            req->OnResp = [this, alive](const RPCResp& resp) {
                if (alive.expired()) return;
                if (WriteLog) {
                    std::string line = "[WS] << " + resp.Req->Action +
                                       " P:" + Text(resp.Req->Param) +
                                       " -> E:" + resp.Error.value_or("") + " R:" + Text(resp.Ret);
                    resp.Error ? Log::Error(line) : Log::Info(line);
                }
                SendJson(resp.ToJson());
            };
        } else if (WriteLog) {
            Log::Info("[WS] << " + req->Action + " P:" + Text(req->Param));
        }
        OnRPCReq handler = Router.Get(req->Action);
        if (!handler) {
            req->Ret(std::string("RPC请求不支持"), nullptr);
            return;
        }
        try {
            handler(*req);
        } catch (const std::exception& e) {
            Log::Error(std::string("RPC处理发生异常 ") + e.what());
        }
    } else if (type == "Resp") {
        std::int32_t id = (*frame)["ID"]->AsInt();
        // A reply that comes after the request timed out ends up unknown too, as InvokeResp has
        // removed its entry.
        auto it = sendingReq_.find(id);
        if (it == sendingReq_.end()) {
            Log::Error("收到未知请求ID " + std::to_string(id) + " 的回复");
            return;
        }
        InvokeResp(RPCResp::FromJson(it->second, frame));
    } else if (type == "Kill") {
        std::string reason = (*frame)["R"]->GetString().value_or("");
        if (WriteLog) Log::Info("服务器要求断开连接：" + reason);
        // Listeners run before the close and can still change AutoReconnect, which the queued
        // CloseProcessing reads later.
        OnServerKill(reason);
        Close();
    }
}

}  // namespace VelaPlugin::RPC
