/*
 * Records play sessions as a log of JSON records and delivers that log to a web service in
 * batches. AddLog appends a record and saves the log; ReportStep moves the oldest records into
 * sendingList, and OnReport then either drops them or puts them back in front. Requests go through
 * RequestAPI, which queues them until PollRequests finds them finished or overdue, so polling has
 * to continue for their callbacks to run. Init has to come before any logging, because each save
 * rewrites the stored log from memory and would replace records not loaded yet.
 */
#include "online/gamecenter/VelaGameCenter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/TimeAndChance.h"
#include "json/Json.h"
#include "online/gamecenter/VelaGameCenterInstance.h"
#include "online/http/WWWForm.h"

namespace VelaPlugin {

using namespace Data::Json;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// A new GUID as 32 lower-case hexadecimal digits.
std::string NewGuid() {
    // Each draw supplies 16 digits, lowest four bits first, so a value ending in hexadecimal 1a
    // starts with "a1".
    static constexpr char kDigits[] = "0123456789abcdef";
    auto& rng = engine::TimeAndChance::Current().ids();
    std::string out;
    for (int i = 0; i < 2; ++i) {
        std::uint64_t v = rng();
        for (int d = 0; d < 16; ++d, v >>= 4)
            out += kDigits[v & 15];
    }
    return out;
}

// Decimal text as a 64-bit integer; `def` when it is not one.
std::int64_t ParseLong(const std::string& text, std::int64_t def) {
    // The whole text must be a number that fits: "12x", " 12", an empty text and an overflowing
    // value all give def.
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? v : def;
}

JObjectPtr Record(const char* type) {
    auto r = std::make_shared<JObject>();
    r->Add("type", type);
    return r;
}

std::string Compact(const std::vector<JObjectPtr>& records) {
    auto a = std::make_shared<JArray>();
    for (auto& r : records)
        a->Add(r);
    return a->ToString();
}

}  // namespace

VelaGameCenter::State& VelaGameCenter::state() {
    // Class-wide for the game: one per context, made on first use.
    struct Held {
        // Config() and the signal have an empty object to hand out even before Init has loaded a
        // saved one.
        State s = [] {
            State init;
            init.config = std::make_shared<JObject>();
            return init;
        }();
    };
    return engine::Context::Current().Get<Held>().s;
}

// Settings and hooks ----------------------------------------------------------

std::string VelaGameCenter::BASE_URL() {
    std::string url = PlayerPrefs::GetString(PREF_BASE_URL, "");
    // Callers append paths that start with "/", so all trailing slashes go. A setting of only
    // slashes becomes empty and counts as offline.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

void VelaGameCenter::SetReachability(std::function<bool()> reachable) {
    state().reachable = std::move(reachable);
}

void VelaGameCenter::SetClock(std::function<std::int64_t()> nowSeconds) {
    state().clock = std::move(nowSeconds);
}

std::int64_t VelaGameCenter::Now() {
    if (state().clock) return state().clock();
    return static_cast<std::int64_t>(std::floor(engine::TimeAndChance::Current().UtcSeconds()));
}

// This gates the per-frame reports and heartbeats. RequestAPI itself checks only the address and
// the client, so other calls are attempted even when the reachability hook says no.
bool VelaGameCenter::CanSend() {
    auto& s = state();
    return (!s.reachable || s.reachable()) && !BASE_URL().empty() &&
           engine::WebClient::Current() != nullptr;
}

void VelaGameCenter::ResetForTests() {
    auto& s = state();
    if (s.instance) s.instance->node()->engine().Destroy(s.instance->node());
    // Once this is null, hooks that still run on the old instance fail its Current() check and
    // leave the new state alone.
    s.instance = nullptr;
    // A null appConfig makes the next Init load the saved settings again; the settings themselves
    // are not erased here.
    s.appConfig.reset();
    s.curUid.reset();
    s.config = std::make_shared<JObject>();
    s.onConfigInited.Clear();
    s.sessionID.clear();
    s.sessionStart = 0;
    s.hbInterval = 0;
    s.logList.clear();
    s.sendingList.reset();
    s.reportRetryAt = 0;
    s.reportFailures = 0;
    s.pending.clear();
    s.reachable = nullptr;
    s.clock = nullptr;
}

// Sessions and the log ----------------------------------------------------------

void VelaGameCenter::LoadPersisted() {
    auto& s = state();
    s.hbInterval = PlayerPrefs::GetInt(PREF_HB_INTERVAL, 0);
    s.config = JObject::OptParse(PlayerPrefs::GetString(PREF_CONFIG, ""));
    std::string now = PlayerPrefs::GetString(PREF_SE_NOW, "");
    if (!now.empty()) {
        // NewSession writes "id,seconds". Without a comma the whole text is the id and the start
        // falls back to 0.
        auto comma = now.find(',');
        s.sessionID = now.substr(0, comma);
        s.sessionStart = comma == std::string::npos ? 0 : ParseLong(now.substr(comma + 1), 0);
    }
    // The saved log includes a batch that was still unanswered when the process ended, so those
    // records are sent again and the service may receive them twice.
    JArrayPtr logs = JArray::OptParse(PlayerPrefs::GetString(PREF_SE_LOG, ""));
    for (const JTokenPtr& item : *logs)
        if (JObjectPtr rec = item->GetObject()) s.logList.push_back(rec);
}

void VelaGameCenter::Init(std::shared_ptr<VelaGameConfig> config) {
    auto& s = state();
    // A set appConfig marks the saved state as loaded. LoadPersisted appends to logList, so
    // running it over a loaded log would double the records.
    if (!s.appConfig) LoadPersisted();
    s.appConfig = std::move(config);

    // The session goes on when the last alive stamp is within the session
    // and no more than SESSION_INTERVAL seconds old.
    std::int64_t alive = ParseLong(PlayerPrefs::GetString(PREF_SE_ALIVE, ""), 0);
    std::int64_t now = Now();
    // With a start of 100 and a stamp of 200, the session goes on at 225 but is closed at 231. A
    // missing stamp, one older than the start, or one in the future after the clock was set back
    // says nothing reliable about the end, so a new session opens without a close record.
    if (!s.sessionID.empty() && s.sessionStart <= alive && alive <= now) {
        if (now - alive > SESSION_INTERVAL) {
            JObjectPtr close = Record("close");
            close->Add("sid", s.sessionID);
            // The close carries the last stamp, not the present time, so the time away is not
            // counted as play.
            close->Add("time", alive);
            AddLog(close);
            NewSession();
        }
    } else {
        NewSession();
    }
    EnsureInstance();
    // Raised on every Init, also after a resume, and again after each answered report, so
    // listeners must cope with repeats.
    s.onConfigInited(s.config);
}

void VelaGameCenter::EnsureInstance() {
    auto& s = state();
    // Makes repeated calls harmless. When no engine is running the instance stays null, and a
    // later Init or RequestAPI tries again.
    if (s.instance) return;
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
        Log::Warning("[VelaGameCenter] no engine: ticks are not delivered");
        return;
    }
    engine::Node* n = e->CreateNode(INSTANCE_NAME, e->persistentRoot());
    s.instance = n->AddComponent<VelaGameCenterInstance>();
}

void VelaGameCenter::NewSession() {
    auto& s = state();
    s.sessionID = NewGuid();
    s.sessionStart = Now();
    // Not saved separately: the AddLog below ends in PlayerPrefs::Save, which writes this out
    // together with the open record.
    PlayerPrefs::SetString(PREF_SE_NOW, s.sessionID + "," + std::to_string(s.sessionStart));
    JObjectPtr open = Record("open");
    open->Add("sid", s.sessionID);
    open->Add("time", s.sessionStart);
    AddLog(open);
}

void VelaGameCenter::SetAccount(const std::string& uid, const std::string& name) {
    auto& s = state();
    // Kept in memory only, so after a restart the uid is absent until SetAccount is called again.
    s.curUid = uid;
    JObjectPtr r = Record("login");
    r->Add("time", Now());
    r->Add("sid", s.sessionID);
    r->Add("uid", uid);
    r->Add("name", name);
    AddLog(r);
}

void VelaGameCenter::SetTodayValid() {
    auto& s = state();
    JObjectPtr r = Record("valid");
    r->Add("time", Now());
    r->Add("sid", s.sessionID);
    r->Add("uid", s.curUid);
    AddLog(r);
}

void VelaGameCenter::AddLog(JObjectPtr log) {
    state().logList.push_back(std::move(log));
    PersistLog();
}

void VelaGameCenter::PersistLog() {
    auto& s = state();
    std::vector<JObjectPtr> all;
    // The batch in flight stays in the saved log, ahead of newer records, until it is answered.
    // With a and b in flight and c waiting, the stored order is a, b, c.
    if (s.sendingList) all = *s.sendingList;
    all.insert(all.end(), s.logList.begin(), s.logList.end());
    PlayerPrefs::SetString(PREF_SE_LOG, Compact(all));
    // Written through at once, so a record survives the process being killed.
    PlayerPrefs::Save();
}

void VelaGameCenter::StampAlive() {
    PlayerPrefs::SetString(PREF_SE_ALIVE, std::to_string(Now()));
}

// Reports and heartbeat -----------------------------------------------------------

void VelaGameCenter::ReportStep() {
    auto& s = state();
    // Only one batch is in flight at a time, which keeps the records in order and lets sendingList
    // double as the busy flag.
    if (s.sendingList || s.logList.empty()) return;
    if (s.reportRetryAt > 0 && Now() < s.reportRetryAt) return;  // backing off
    // The oldest records, at most one batch; the rest wait for its reply.
    const size_t count = std::min(s.logList.size(), MAX_REPORT_BATCH);
    auto logs = std::make_shared<JArray>();
    bool opening = false;
    for (size_t i = 0; i < count; ++i) {
        logs->Add(s.logList[i]);
        if ((*s.logList[i])["type"]->OptString() == "open") opening = true;
    }
    // Moving records between the two lists needs no save, since PersistLog stores both in this
    // same order. A backlog of 120 leaves as 50, 50 and 20.
    s.sendingList.emplace(s.logList.begin(),
                          s.logList.begin() + static_cast<std::ptrdiff_t>(count));
    s.logList.erase(s.logList.begin(), s.logList.begin() + static_cast<std::ptrdiff_t>(count));

    auto p = std::make_shared<JObject>();
    p->Add("logs", logs);
    p->Add("time", Now());
    // Only a batch with an open record carries the app and device details.
    if (opening) {
        std::string appId = s.appConfig ? s.appConfig->AppID() : "";
        if (appId.empty()) {
            // The batch stays in flight: nothing more is reported this run.
            Log::Error("[VelaGameCenter] Report failed: AppID is null");
            return;
        }
        // A non-empty appId proves that appConfig is set, so it can be used without another check
        // from here on.
        p->Add("appId", appId);
        p->Add("pkgType", s.appConfig->PkgType());
        p->Add("pkgVersion", s.appConfig->PkgVersion());
        p->Add("udid", s.appConfig->UDID());
        JObjectPtr info = s.appConfig->DeviceInfo();
        p->Add("info", info ? info : std::make_shared<JObject>());
    }
    // OnReport may run inside this call when the request cannot be sent, so the lists must already
    // be in their in-flight state.
    RequestAPI("Client.Report", p, OnReport);
}

void VelaGameCenter::OnReport(const std::optional<std::string>& netErr,
                              const std::optional<std::string>& err, const JTokenPtr& ret) {
    auto& s = state();
    if (netErr) {
        // The whole batch, then what arrived meanwhile, goes out again.
        Log::Error("[VelaGameCenter] Report failed: " + *netErr);
        // The saved log already holds these records in this order, so it is not written again.
        std::vector<JObjectPtr> retry = s.sendingList ? *s.sendingList : std::vector<JObjectPtr>{};
        retry.insert(retry.end(), s.logList.begin(), s.logList.end());
        s.logList = std::move(retry);
        s.sendingList.reset();
        // Exponential back-off, never faster than the heartbeat.
        ++s.reportFailures;
        // With no heartbeat interval, failures in a row wait 10, 20, 40, 80, 160, 320 and then 600
        // seconds. With an interval of 900, both limits are 900 and so is each wait. The loop
        // stops at the cap, so the delay cannot overflow.
        std::int64_t floor = std::max<std::int64_t>(REPORT_RETRY_BASE, s.hbInterval);
        std::int64_t cap = std::max<std::int64_t>(REPORT_RETRY_MAX, s.hbInterval);
        std::int64_t delay = floor;
        for (int i = 1; i < s.reportFailures && delay < cap; ++i)
            delay *= 2;
        s.reportRetryAt = Now() + std::min(delay, cap);
        return;
    }
    // A service error still counts as an answer: the batch is dropped and not sent again.
    if (err) Log::Error("[VelaGameCenter] Report error: " + *err);
    // Must come before PersistLog, which would otherwise write the answered batch back to the
    // settings.
    s.sendingList.reset();
    s.reportFailures = 0;
    s.reportRetryAt = 0;
    PersistLog();
    if (ret && ret->IsObject()) {
        // The fallback of 0 turns the heartbeat off, since the instance sends one only for an
        // interval above 0.
        s.hbInterval = (*ret)["hbTime"]->OptInt(0);
        PlayerPrefs::SetInt(PREF_HB_INTERVAL, s.hbInterval);
        // A reply without a config object leaves the cached configuration in place.
        if (JObjectPtr config = (*ret)["config"]->GetObject()) {
            s.config = config;
            PlayerPrefs::SetString(PREF_CONFIG, config->ToString());
        }
    }
    s.onConfigInited(s.config);
}

void VelaGameCenter::SendHeartbeat() {
    auto p = std::make_shared<JObject>();
    p->Add("sessionId", state().sessionID);
    // The reply and any failure are ignored; the next interval simply sends another heartbeat.
    RequestAPI("Client.Alive", p, [](auto&&, auto&&, auto&&) {});
}

// Requests ----------------------------------------------------------------------

void VelaGameCenter::RequestAPI(const std::string& a, JObjectPtr p, ApiCallback cb) {
    // Every path that does not return early must set this, because it is dereferenced for the
    // callback below.
    std::optional<std::string> failure;
    try {
        std::string base = BASE_URL();
        engine::WebClient* client = engine::WebClient::Current();
        if (base.empty() || !client) {
            failure = base.empty() ? "offline: no service address" : "offline: no web client";
        } else {
            Http::WWWForm form;
            form.AddField("A", a);
            form.AddField("P", p ? p->ToString() : "{}");
            engine::WebRequestPtr req = client->PostForm(base + "/api", form.EncodeUrl());
            if (!req) throw std::runtime_error("the web client started no transfer");
            EnsureInstance();  // its tick completes the request
            state().pending.push_back({std::move(req), std::move(cb), Now() + REQUEST_TIMEOUT, {}});
            return;
        }
    } catch (const std::exception& e) {
        failure = std::string("Request failed: ") + e.what();
        Log::Error(std::string("[VelaGameCenter] RequestAPI ") + a + ": " + e.what());
    }
    // Not under way: the caller hears the failure now, once.
    try {
        // Runs before RequestAPI returns, so callers must have their own state ready before they
        // call it.
        if (cb) cb(*failure, std::nullopt, nullptr);
    } catch (const std::exception& e) {
        Log::Error(std::string("[VelaGameCenter] RequestAPI ") + a + " callback: " + e.what());
    }
}

void VelaGameCenter::PollRequests() {
    auto& s = state();
    // Completions may start new requests: take the finished ones out first.
    const std::int64_t now = Now();
    std::vector<Pending> done;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        // Completion is tested before the deadline, so a reply found in the same tick as the
        // time-out still counts.
        bool finished = it->request && it->request->isDone();
        // A request started at 100 is overdue from 130 on, by the same clock that set its
        // deadline.
        if (!finished && now >= it->deadline) {
            // Complete looks at this text first, so the caller hears of the time-out whatever
            // error the aborted request reports.
            it->forcedError = TIMEOUT_ERROR;
            if (it->request) it->request->Abort();
            finished = true;
        }
        if (finished) {
            done.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : done)
        Complete(p);
}

VelaGameCenter::ApiReply VelaGameCenter::ReadReply(const std::string& body) {
    JObjectPtr object = JObject::OptParse(body, nullptr);
    if (!object) return {std::string("Response format error!"), nullptr};
    // Only a string signals an error; an "E" of any other kind is ignored and "P" is returned.
    if (auto e = (*object)["E"]; e->IsString()) return {e->OptString(), nullptr};
    return {std::nullopt, (*object)["P"]};
}

void VelaGameCenter::Complete(Pending& p) {
    try {
        if (p.forcedError) {
            if (p.cb) p.cb(*p.forcedError, std::nullopt, nullptr);
            return;
        }
        // An empty error text means that a reply arrived, and only then is the body parsed.
        const std::string& error = p.request->error();
        if (!error.empty()) {
            p.cb(error, std::nullopt, nullptr);
            return;
        }
        ApiReply reply = ReadReply(p.request->text());
        p.cb(std::nullopt, reply.err, reply.ret);
    } catch (const std::exception& e) {
        // Catching here lets PollRequests go on with the other finished requests after a callback
        // has thrown.
        Log::Error(std::string("[VelaGameCenter] request ") + p.request->url() + ": " + e.what());
    }
}

void VelaGameCenter::CheckFeedbackRedPoint(const std::string& /*uid*/,
                                           std::function<void(bool)> cb) {
    // The answer is true only for a reply without errors whose result is true; a failure of any
    // kind reads as false. cb must be callable and may run before this returns. The uid sent is
    // the one from SetAccount.
    auto& s = state();
    if (!s.appConfig) {
        cb(false);
        return;
    }
    auto p = std::make_shared<JObject>();
    p->Add("appId", s.appConfig->AppID());
    p->Add("udid", s.appConfig->UDID());
    p->Add("uid", s.curUid);
    RequestAPI("Feedback.RedPoint", p, [cb](const auto& netErr, const auto& err, JTokenPtr ret) {
        cb(!netErr && !err && ret && ret->OptBool(false));
    });
}

std::string VelaGameCenter::CheckUpdateURL() {
    // With no base address this is only the path, starting with "/".
    return BASE_URL() + "/api/update/check";
}

std::string VelaGameCenter::FeedBackURL() {
    auto& s = state();
    // Before Init or SetAccount the unknown values are left empty, and the address is still built.
    std::string appId = s.appConfig ? s.appConfig->AppID() : "";
    std::string udid = s.appConfig ? s.appConfig->UDID() : "";
    return BASE_URL() + "/feedback?appId=" + appId + "&udid=" + udid +
           "&uid=" + s.curUid.value_or("");
}

}  // namespace VelaPlugin
