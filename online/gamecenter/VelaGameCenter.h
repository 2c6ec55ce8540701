#pragma once
// VelaGameCenter: the client of the game-center web service. All state is
// class-wide: play sessions, the small event log (persisted in the plain
// settings store after every change until the service acknowledges it),
// batched reports, the heartbeat, the cached server configuration, and the
// generic API call the order service rides on. One hidden persistent
// instance (VelaGameCenterInstance, on a node named "VelaGameCenter")
// receives the frame ticks and the app's pause, resume and quit.
//
// The service's base address is the plain setting "VELA_BASE_URL"; empty
// (the default) means offline: nothing is sent, records keep accumulating
// on the device, API calls fail at once with a transport error. Requests go
// through engine::WebClient::Current(); their completions are picked up on
// the main thread by the hidden instance's tick (or by PollRequests).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Signal.h"
#include "engine/WebRequest.h"
#include "json/JObject.h"
#include "online/gamecenter/VelaGameConfig.h"

namespace VelaPlugin {

class VelaGameCenter {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using JTokenPtr = Data::Json::JTokenPtr;
    // (transport error, service error, result "P"); an absent text is "no
    // error". Exactly one of the three is meaningful.
    using ApiCallback = std::function<void(const std::optional<std::string>& netErr,
                                           const std::optional<std::string>& err, JTokenPtr ret)>;

    static constexpr int SESSION_INTERVAL = 30;
    static constexpr double ALIVE_INTERVAL = 10;
    static constexpr const char* PREF_SE_ALIVE = "VELA_ALIVE";
    static constexpr const char* PREF_SE_NOW = "VELA_SESSION_NOW";
    static constexpr const char* PREF_SE_LOG = "VELA_SESSION_LOG";
    static constexpr const char* PREF_HB_INTERVAL = "VELA_HB_INTERVAL";
    static constexpr const char* PREF_CONFIG = "VELA_CONFIG";
    // Plain setting holding the service's base address ("" = offline).
    static constexpr const char* PREF_BASE_URL = "VELA_BASE_URL";
    static constexpr const char* INSTANCE_NAME = "VelaGameCenter";
    // Records per report: a backlog goes out in batches of at most this.
    static constexpr size_t MAX_REPORT_BATCH = 50;
    // After a failed report the next waits REPORT_RETRY_BASE seconds (never
    // less than the heartbeat interval), doubled after every further
    // failure up to REPORT_RETRY_MAX (or the heartbeat interval if longer).
    static constexpr std::int64_t REPORT_RETRY_BASE = 10;
    static constexpr std::int64_t REPORT_RETRY_MAX = 600;
    // Seconds a request may wait for its reply; then it fails "TimeOut".
    static constexpr std::int64_t REQUEST_TIMEOUT = 30;
    static constexpr const char* TIMEOUT_ERROR = "TimeOut";

    VelaGameCenter() = delete;

    // The base address from the settings, without a trailing "/".
    static std::string BASE_URL();

    // Starts or resumes: loads the persisted state on the first call of the
    // process, decides whether the session goes on, creates the hidden
    // instance and raises OnConfigInited with the cached configuration.
    static void Init(std::shared_ptr<VelaGameConfig> config);
    static void SetAccount(const std::string& uid, const std::string& name);
    static void SetTodayValid();
    static void AddLog(JObjectPtr log);
    static void NewSession();

    // POST BASE_URL/api with the fields "A" and "P" (compact JSON of `p`).
    // `cb` runs exactly once: with the reply, or with a transport error when
    // the request cannot be sent (offline, no web client, any failure
    // before it is under way; then at once), fails, or waits longer than
    // REQUEST_TIMEOUT. An exception thrown by `cb` is logged.
    static void RequestAPI(const std::string& a, JObjectPtr p, ApiCallback cb);
    // The service error and result of a reply body that arrived without a
    // transport error: "Response format error!" when the body is not a JSON
    // object, else "E" when it is a string, else no error and "P" (a None
    // token when absent).
    struct ApiReply {
        std::optional<std::string> err;
        JTokenPtr ret;
    };
    static ApiReply ReadReply(const std::string& body);
    static void CheckFeedbackRedPoint(const std::string& uid, std::function<void(bool)> cb);
    static std::string CheckUpdateURL();
    static std::string FeedBackURL();

    static std::shared_ptr<VelaGameConfig> AppConfig() { return state().appConfig; }
    static const std::optional<std::string>& CurUid() { return state().curUid; }
    static JObjectPtr Config() { return state().config; }
    static engine::Signal<JObjectPtr>& OnConfigInited() { return state().onConfigInited; }

    // Per-frame work of the hidden instance: completions, the report step,
    // the heartbeat (with `dt` unscaled seconds) and the alive stamp.
    static void PollRequests();
    static void ReportStep();
    static void StampAlive();
    static void SendHeartbeat();
    static int HeartbeatInterval() { return state().hbInterval; }

    // Platform hooks: network reachability (default: always reachable) and
    // the clock (default: system time in whole seconds).
    static void SetReachability(std::function<bool()> reachable);
    static void SetClock(std::function<std::int64_t()> nowSeconds);
    static std::int64_t Now();
    // Sending is possible: reachable, a base address and a web client.
    static bool CanSend();

    // Inspection and test support.
    static const std::string& SessionID() { return state().sessionID; }
    static std::int64_t SessionStart() { return state().sessionStart; }
    static const std::vector<JObjectPtr>& PendingLogs() { return state().logList; }
    static bool ReportInFlight() { return state().sendingList.has_value(); }
    // When the next report may leave after failures (clock seconds; 0 =
    // at once) and how many failed in a row.
    static std::int64_t ReportRetryAt() { return state().reportRetryAt; }
    static int ReportFailures() { return state().reportFailures; }
    // Forgets every class-wide value, as in a new process (hooks included).
    static void ResetForTests();

private:
    friend class VelaGameCenterInstance;

    struct Pending {
        engine::WebRequestPtr request;
        ApiCallback cb;
        std::int64_t deadline = 0;               // clock seconds
        std::optional<std::string> forcedError;  // set by the time-out
    };
    struct State {
        std::shared_ptr<VelaGameConfig> appConfig;
        std::optional<std::string> curUid;
        JObjectPtr config;
        engine::Signal<JObjectPtr> onConfigInited;
        std::string sessionID;
        std::int64_t sessionStart = 0;
        int hbInterval = 0;
        std::vector<JObjectPtr> logList;
        std::optional<std::vector<JObjectPtr>> sendingList;
        std::int64_t reportRetryAt = 0;
        int reportFailures = 0;
        std::vector<Pending> pending;
        std::function<bool()> reachable;
        std::function<std::int64_t()> clock;
        class VelaGameCenterInstance* instance = nullptr;
    };
    static State& state();

    static void LoadPersisted();
    static void PersistLog();
    static void OnReport(const std::optional<std::string>& netErr,
                         const std::optional<std::string>& err, const JTokenPtr& ret);
    static void Complete(Pending& p);
    static void EnsureInstance();
};

}  // namespace VelaPlugin
