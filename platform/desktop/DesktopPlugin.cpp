/*
 * Dispatches native calls by method name to handlers that read the settings, drive the ad and
 * store screens, or reach the browser, clipboard and notifications. Call records the call, looks
 * the name up in one shared table and passes on a Request that is valid only during that call.
 * Answers to callback ids leave through Answer and Later, which queue them on the engine's
 * scheduler, so they need a current engine. The callback interface is looked up at delivery: if
 * none has been set by that frame, the answer is dropped.
 */
#include "platform/desktop/DesktopPlugin.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/Resources.h"
#include "platform/desktop/DesktopDeviceId.h"

namespace VelaPlugin::Desktop {

using Data::Json::JObject;
using Data::Json::JObjectPtr;

namespace {

// The settings text: the given file, the data directory's, the packaged one.
std::optional<std::string> ReadSettingsText(const std::filesystem::path& given) {
    // Gives nullopt only when the file cannot be opened; an empty file still counts as found and
    // yields an empty string.
    auto readFile = [](const std::filesystem::path& p) -> std::optional<std::string> {
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // A file named in the options is final: if it cannot be opened, the default places are not
    // tried. Only the data directory's file falls through to the packaged one.
    if (!given.empty()) return readFile(given);
    const auto& dataDir = engine::Resources::DataDir();
    if (!dataDir.empty())
        if (auto text = readFile(dataDir / DesktopPlugin::SETTINGS_FILE)) return text;
    return engine::Resources::ReadText(DesktopPlugin::PACKAGED_SETTINGS);
}

// Argument `i` of `method` as a T; a missing argument or one of another
// type fails the call as a JNI signature mismatch would.
template <class T>
const T& Need(const NativeArgs& args, size_t i, const std::string& method) {
    // The type must match exactly, with no conversion: an int64_t argument fails Need<int32_t>.
    // The index counts from 0, while the message counts from 1. The reference returned points into
    // args, so it must not outlive the call.
    const T* v = i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
    if (!v)
        throw NativeError("[DesktopPlugin] " + method + ": argument " + std::to_string(i + 1) +
                          " is missing or of the wrong type");
    return *v;
}

// A zero value of the kind the caller expects, so that it can read the result as that kind. The
// explicit int32_t and int64_t keep the two integer widths apart; Void gives an empty result.
NativeResult DefaultResult(NativeType result) {
    switch (result) {
        case NativeType::Bool: return false;
        case NativeType::Int: return int32_t{0};
        case NativeType::Long: return int64_t{0};
        case NativeType::String: return std::string();
        case NativeType::Void: break;
    }
    return {};
}

}  // namespace

DesktopPlugin::DesktopPlugin(Options options) : options_(std::move(options)) {
    auto text = ReadSettingsText(options_.settingsFile);
    // No text at all quietly gives an empty object, while text that does not parse to an object
    // gives null and is logged below. Either way settings_ is non-null afterwards, and the other
    // methods dereference it without a check.
    settings_ = text ? JObject::OptParse(*text, nullptr) : std::make_shared<JObject>();
    if (!settings_) {
        engine::Log::Error("[DesktopPlugin] the settings are not a JSON object; using {}");
        settings_ = std::make_shared<JObject>();
    }
}

// The screens are built on first use, not in the constructor, because weak_from_this yields an
// empty pointer until a shared_ptr owns the plug-in. Their answer callback would then never reach
// it. The weak pointer also avoids a cycle, as the plug-in itself owns the overlays.
DesktopOverlays& DesktopPlugin::Overlay() {
    if (!overlays_) {
        // Answers go through the plug-in, which may be gone by then.
        std::weak_ptr<DesktopPlugin> weak = weak_from_this();
        overlays_ = std::make_shared<DesktopOverlays>(DesktopOverlays::Settings::From(settings_),
                                                      [weak](int32_t id, std::string content) {
                                                          if (auto self = weak.lock())
                                                              self->Answer(id, std::move(content));
                                                      });
    }
    return *overlays_;
}

std::string DesktopPlugin::Text(const char* key, const std::string& def) const {
    // The default is given twice: once for the lookup, and once for a lookup that still returns no
    // string.
    return (*settings_)[key]->OptString(def).value_or(def);
}

void DesktopPlugin::Later(std::function<void(NativeCallbackProxy&)> deliver, int frames) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) throw NativeError("[DesktopPlugin] no engine to answer on");
    // The scheduler first runs an action in the frame after it was started;
    // the action then counts down the remaining frames. The proxy is asked
    // at delivery, and a plug-in dropped meanwhile answers nothing.
    std::weak_ptr<DesktopPlugin> weak = weak_from_this();
    // The count sits behind a shared_ptr because a non-mutable lambda cannot change an int it
    // captured by value. Zero or negative frames become 1. With frames = 3, the first two runs
    // leave 2 and 1 and return false; the third reaches 0 and delivers.
    auto left = std::make_shared<int>(std::max(1, frames));
    engine->scheduler().Run(
        std::make_shared<engine::UntilAction>([weak, deliver = std::move(deliver), left](double) {
            if (--*left > 0) return false;
            auto self = weak.lock();
            // Without a callback the action still ends, so the answer is dropped and not kept for
            // a later setCallback.
            if (self && self->callback_) deliver(*self->callback_);
            return true;
        }),
        {nullptr, true});
}

void DesktopPlugin::Answer(int32_t id, std::string content, int frames) {
    // A negative id means that nobody waits for an answer; 0 is an ordinary id and is answered.
    if (id < 0) return;
    Later([id, content = std::move(content)](NativeCallbackProxy& p) { p.onCallback(id, content); },
          frames);
}

JObjectPtr DesktopPlugin::DeviceInfo() const {
    auto info = std::make_shared<JObject>();
    utsname u{};
    // If uname fails, the fields are still added, with "unknown" or empty text, so the set of keys
    // stays the same.
    bool ok = uname(&u) == 0;
    info->Add("platform", "desktop");
    info->Add("model", Text("Model", "Desktop"));
    info->Add("os", ok ? std::string(u.sysname) : std::string("unknown"));
    info->Add("osVersion", ok ? std::string(u.release) : std::string());
    info->Add("machine", ok ? std::string(u.machine) : std::string());
    const char* lang = std::getenv("LANG");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    info->Add("language", std::string(lang ? lang : ""));
    return info;
}

std::string DesktopPlugin::DeviceId() {
    // An empty deviceId_ marks an id not fetched yet, so later calls skip the lookup once it has
    // given a non-empty id.
    if (deviceId_.empty()) deviceId_ = DesktopDeviceId::Get(engine::Resources::DataDir());
    return deviceId_;
}

std::vector<DesktopPlugin::CallRecord> DesktopPlugin::CallsOf(const std::string& method) const {
    std::vector<CallRecord> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

// The checks run from the page to the options: a missing or refused page is reported as such even
// when the browser is off. The log lines name the method but leave out the URL.
void DesktopPlugin::OpenPage(const std::string& method, const std::string& url) {
    if (url.empty()) {
        engine::Log::Info("[DesktopPlugin] " + method + ": no page is set; nothing opened");
        return;
    }
    if (!DesktopBrowser::IsWebUrl(url)) {
        engine::Log::Warning("[DesktopPlugin] " + method +
                             ": refused a page that is not an http:// or https:// URL");
        return;
    }
    if (!options_.openBrowser) {
        engine::Log::Info("[DesktopPlugin] " + method +
                          ": the browser is off for this run; recorded only");
        return;
    }
    auto argv = DesktopBrowser::OpenCommand(url);
    // A launcher from the options replaces the real process start, which lets a script or test
    // receive the command instead.
    bool started = options_.launcher ? options_.launcher(argv) : DesktopBrowser::Spawn(argv);
    if (started)
        engine::Log::Info("[DesktopPlugin] " + method + ": opened the page in the browser");
    else
        engine::Log::Warning("[DesktopPlugin] " + method + ": cannot start xdg-open");
}

void DesktopPlugin::Share(const std::string& text, const std::string& url) {
    std::string content = text;
    // The line break is added only between two non-empty parts: "Hi" with a URL gives two lines,
    // an empty text gives the URL alone, and an empty URL leaves the text as it is.
    if (!url.empty()) content += (content.empty() ? "" : "\n") + url;
    if (!options_.clipboard) {
        engine::Log::Info("[DesktopPlugin] share: no clipboard on this run; recorded only");
        return;
    }
    options_.clipboard(content);
    engine::Log::Info("[DesktopPlugin] share: copied the text to the clipboard");
}

// The answer of every method the plug-in knows, by name; Call sends any
// other to Unknown.
const std::map<std::string, DesktopPlugin::Handler>& DesktopPlugin::Handlers() {
    using R = const Request&;
    // Built once, on the first call, and shared by all plug-ins, so the handlers capture nothing
    // and get the instance as a parameter. Lambdas whose body gives a string, a bool or {} spell
    // out NativeResult, because a lambda converts to Handler only if its return type is the same.
    static const std::map<std::string, Handler> handlers = {
        // Start-up and device information ------------------------------------
        {"setCallback", [](DesktopPlugin& p, R r) { return p.SetCallback(r); }},
        {"init", [](DesktopPlugin& p, R r) { return p.Init(r); }},
        {"getDeviceID", [](DesktopPlugin& p, R) -> NativeResult { return p.DeviceId(); }},
        {"getDeviceInfo",
         [](DesktopPlugin& p, R) -> NativeResult { return p.DeviceInfo()->ToString(); }},
        {"getTDAppID", [](DesktopPlugin& p, R) -> NativeResult { return p.Text("TDAppID", ""); }},
        {"getChannelName",
         [](DesktopPlugin& p, R) -> NativeResult { return p.Text("ChannelName", "desktop"); }},
        {"getPkgType",
         [](DesktopPlugin& p, R) -> NativeResult { return p.Text("PkgType", "desktop"); }},
        // A desktop window has no system bars or cutouts inside it.
        {"getSafeArea",
         [](DesktopPlugin&, R) -> NativeResult {
             return std::string(R"({"left":0,"top":0,"right":0,"bottom":0})");
         }},

        // Ads ----------------------------------------------------------------
        {"initAds", [](DesktopPlugin&, R) -> NativeResult { return {}; }},
        {"isVideoAdsReady",
         [](DesktopPlugin& p, R r) -> NativeResult {
             // Only checks that the argument is there; its value does not affect the answer, which
             // comes from the settings alone.
             Need<std::string>(r.args, 0, r.method);
             return (*p.settings_)["VideoReady"]->OptBool(true);
         }},
        {"showInterAds", [](DesktopPlugin& p, R r) { return p.ShowFullScreenAd(r, false); }},
        {"showVideoAds", [](DesktopPlugin& p, R r) { return p.ShowFullScreenAd(r, true); }},
        {"showBannerAds",
         [](DesktopPlugin& p, R r) -> NativeResult {
             p.Overlay().ShowBanner(Need<std::string>(r.args, 0, r.method));
             return {};
         }},
        {"hideBannerAds",
         [](DesktopPlugin& p, R) -> NativeResult {
             p.Overlay().HideBanner();
             return {};
         }},
        {"showNativeAds",
         [](DesktopPlugin& p, R r) { return p.ShowAdRect(r, DesktopOverlays::Slot::Native); }},
        {"showFloatAds",
         [](DesktopPlugin& p, R r) { return p.ShowAdRect(r, DesktopOverlays::Slot::Float); }},
        {"hideNativeAds",
         [](DesktopPlugin& p, R) -> NativeResult {
             p.Overlay().HideAdRect(DesktopOverlays::Slot::Native);
             return {};
         }},
        {"hideFloatAds",
         [](DesktopPlugin& p, R) -> NativeResult {
             p.Overlay().HideAdRect(DesktopOverlays::Slot::Float);
             return {};
         }},

        // Store --------------------------------------------------------------
        {"order", [](DesktopPlugin& p, R r) { return p.ShowStore(r, false); }},
        {"restore", [](DesktopPlugin& p, R r) { return p.ShowStore(r, true); }},

        // Account ------------------------------------------------------------
        {"login", [](DesktopPlugin& p, R r) { return p.Login(r); }},
        {"logout",
         [](DesktopPlugin& p, R) -> NativeResult {
             // An event carries no callback id, so this goes to Later directly and not through
             // Answer.
             p.Later([](NativeCallbackProxy& proxy) { proxy.onEvent(LOGOUT_EVENT, "{}"); }, 1);
             return {};
         }},

        // Notifications ------------------------------------------------------
        {"localNotification", [](DesktopPlugin& p, R r) { return p.ScheduleNotification(r); }},
        {"cleanNotification",
         [](DesktopPlugin& p, R) -> NativeResult {
             // Uses the same source tag that ScheduleNotification puts on its entries; the two
             // must stay in step.
             p.notifications_.Clear(DesktopNotificationFile::SOURCE_PLUGIN);
             return {};
         }},

        // Pages, sharing, the app --------------------------------------------
        {"openWebView",
         [](DesktopPlugin& p, R r) -> NativeResult {
             p.OpenPage(r.method, Need<std::string>(r.args, 0, r.method));
             return {};
         }},
        {"openUserCenter",
         [](DesktopPlugin& p, R r) -> NativeResult {
             // With no page set, the empty default makes OpenPage log the call and return.
             p.OpenPage(r.method, p.Text("UserCenterURL", ""));
             return {};
         }},
        {"review",
         [](DesktopPlugin& p, R r) -> NativeResult {
             p.OpenPage(r.method, p.Text("ReviewURL", ""));
             return {};
         }},
        {"share",
         [](DesktopPlugin& p, R r) -> NativeResult {
             const auto& text = Need<std::string>(r.args, 0, r.method);
             Need<std::string>(r.args, 1, r.method);  // the image path: a clipboard takes text only
             p.Share(text, Need<std::string>(r.args, 2, r.method));
             return {};
         }},
        {"quit", [](DesktopPlugin&, R) { return Quit(); }},
        // Device services a desktop does not have.
        {"vibrator", [](DesktopPlugin&, R r) { return Recorded(r); }},
        {"initLeaderboard", [](DesktopPlugin&, R r) { return Recorded(r); }},
        {"showLeaderboard", [](DesktopPlugin&, R r) { return Recorded(r); }},
        {"reportLeaderboard", [](DesktopPlugin&, R r) { return Recorded(r); }},
    };
    return handlers;
}

std::vector<std::string> DesktopPlugin::Methods() {
    std::vector<std::string> names;
    // std::map iterates in key order, which is what makes the returned names sorted.
    for (const auto& [name, handler] : Handlers())
        names.push_back(name);
    return names;
}

NativeResult DesktopPlugin::Call(const std::string& method, const NativeArgs& args,
                                 NativeType result) {
    // Recorded before the lookup, so calls that are unknown or whose handler throws also appear in
    // Calls().
    calls_.push_back({method, args});
    // Refers to the caller's method and args, not to the new record: a further Call could grow
    // calls_ and move its elements. Work put off to a later frame must copy what it needs, as
    // Answer does with the id and content.
    const Request request{method, args, result};
    const auto& handlers = Handlers();
    auto handler = handlers.find(method);
    return handler != handlers.end() ? handler->second(*this, request) : Unknown(request);
}

NativeResult DesktopPlugin::SetCallback(const Request& r) {
    callback_ = Need<std::shared_ptr<NativeCallbackProxy>>(r.args, 0, r.method);
    // Need accepts a null pointer of the right type, so null is caught separately here.
    if (!callback_) throw NativeError("[DesktopPlugin] setCallback needs the callback interface");
    return {};
}

NativeResult DesktopPlugin::Init(const Request& r) {
    int32_t id = Need<int32_t>(r.args, 0, r.method);
    auto answer = std::make_shared<JObject>();
    auto config = (*settings_)["Config"]->GetObject();
    // "Config" is always present in the answer, as {} if the settings have no such object, whereas
    // "LoginData" is left out when absent.
    answer->Add("Config", config ? config : std::make_shared<JObject>());
    if (auto login = (*settings_)["LoginData"]->GetObject()) answer->Add("LoginData", login);
    // A setting of 0 or less still waits one frame, so the answer never arrives inside the init
    // call.
    int frames = std::max(1, (*settings_)["InitDelayFrames"]->OptInt(1));
    Answer(id, answer->ToString(), frames);
    return {};
}

NativeResult DesktopPlugin::ShowFullScreenAd(const Request& r, bool video) {
    // All three arguments are read before a screen is opened, so a bad one throws without leaving
    // an ad on show. The two ids travel separately to the overlay, one for the start and one for
    // the finish.
    const auto& placement = Need<std::string>(r.args, 0, r.method);
    int32_t start = Need<int32_t>(r.args, 1, r.method);
    int32_t finish = Need<int32_t>(r.args, 2, r.method);
    if (video)
        Overlay().ShowVideo(placement, start, finish);
    else
        Overlay().ShowInterstitial(placement, start, finish);
    return {};
}

NativeResult DesktopPlugin::ShowAdRect(const Request& r, DesktopOverlays::Slot slot) {
    Overlay().ShowAdRect(slot, Need<std::string>(r.args, 0, r.method),
                         Need<std::string>(r.args, 1, r.method));
    return {};
}

NativeResult DesktopPlugin::ShowStore(const Request& r, bool restore) {
    const auto& text = Need<std::string>(r.args, 0, r.method);
    // The id is read before the text is parsed, so that a malformed request can still be answered
    // with a failure. A missing or mistyped argument throws instead, since there may be no id to
    // answer.
    int32_t id = Need<int32_t>(r.args, 1, r.method);
    auto request = JObject::OptParse(text, nullptr);
    if (!request) {
        engine::Log::Warning("[DesktopPlugin] " + r.method +
                             ": the request is not a JSON object; failed");
        Answer(id, "");
        return {};
    }
    if (restore)
        Overlay().ShowRestore(request, id);
    else
        Overlay().ShowPayment(request, id);
    return {};
}

NativeResult DesktopPlugin::Login(const Request& r) {
    // The first argument must be a string, but its value is not used: the identity returned is the
    // device id, so repeated logins give the same openid.
    Need<std::string>(r.args, 0, r.method);
    int32_t id = Need<int32_t>(r.args, 1, r.method);
    auto answer = std::make_shared<JObject>();
    answer->Add("type", "desktop");
    answer->Add("openid", DeviceId());
    Answer(id, answer->ToString());
    return {};
}

NativeResult DesktopPlugin::ScheduleNotification(const Request& r) {
    DesktopNotification n;
    n.source = DesktopNotificationFile::SOURCE_PLUGIN;
    n.title = Need<std::string>(r.args, 0, r.method);
    n.message = Need<std::string>(r.args, 1, r.method);
    n.time = Need<int64_t>(r.args, 2, r.method);
    n.repeatDay = Need<bool>(r.args, 3, r.method);
    // The log line appears only when Add reports success; the caller gets the same empty result in
    // both cases.
    if (notifications_.Add(n)) engine::Log::Info("[DesktopPlugin] scheduled a local notification");
    return {};
}

NativeResult DesktopPlugin::Quit() {
    engine::Engine* engine = engine::Engine::Current();
    // Throws rather than ignoring the request, since without an engine nothing could act on it.
    if (!engine) throw NativeError("[DesktopPlugin] quit: no engine to quit");
    engine::Log::Info("[DesktopPlugin] quit requested");
    engine->RequestQuit();
    return {};
}

// Unlike Unknown, this sends no answer for integer arguments; the caller gets just the default
// result.
NativeResult DesktopPlugin::Recorded(const Request& r) {
    engine::Log::Info("[DesktopPlugin] " + r.method + ": recorded (nothing to do on desktop)");
    return DefaultResult(r.result);
}

// Anything else: ids get a failure answer later.
NativeResult DesktopPlugin::Unknown(const Request& r) {
    engine::Log::Info("[DesktopPlugin] " + r.method + ": not available on desktop");
    // Nothing tells which argument of an unknown method is a callback id, so each int32_t is
    // treated as one. For the arguments ("x", 7, -1), 7 is answered with "" and Answer drops -1.
    for (auto& a : r.args)
        if (auto* id = std::get_if<int32_t>(&a)) Answer(*id, "");
    return DefaultResult(r.result);
}

}  // namespace VelaPlugin::Desktop
