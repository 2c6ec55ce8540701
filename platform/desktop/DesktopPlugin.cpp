#include "platform/desktop/DesktopPlugin.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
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
    auto readFile = [](const std::filesystem::path& p) -> std::optional<std::string> {
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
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
    const T* v = i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
    if (!v)
        throw NativeError("[DesktopPlugin] " + method + ": argument " + std::to_string(i + 1) +
                          " is missing or of the wrong type");
    return *v;
}

NativeResult DefaultResult(NativeType result) {
    switch (result) {
        case NativeType::Bool:
            return false;
        case NativeType::Int:
            return int32_t{0};
        case NativeType::Long:
            return int64_t{0};
        case NativeType::String:
            return std::string();
        case NativeType::Void:
            break;
    }
    return {};
}

}  // namespace

DesktopPlugin::DesktopPlugin(Options options) : options_(std::move(options)) {
    auto text = ReadSettingsText(options_.settingsFile);
    settings_ = text ? JObject::OptParse(*text, nullptr) : std::make_shared<JObject>();
    if (!settings_) {
        engine::Log::Error("[DesktopPlugin] the settings are not a JSON object; using {}");
        settings_ = std::make_shared<JObject>();
    }
}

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
    return (*settings_)[key]->OptString(def).value_or(def);
}

void DesktopPlugin::Later(std::function<void(NativeCallbackProxy&)> deliver, int frames) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) throw NativeError("[DesktopPlugin] no engine to answer on");
    // The scheduler first runs an action in the frame after it was started;
    // the action then counts down the remaining frames. The proxy is asked
    // at delivery, and a plug-in dropped meanwhile answers nothing.
    std::weak_ptr<DesktopPlugin> weak = weak_from_this();
    auto left = std::make_shared<int>(std::max(1, frames));
    engine->scheduler().Run(
        std::make_shared<engine::UntilAction>([weak, deliver = std::move(deliver), left](double) {
            if (--*left > 0) return false;
            auto self = weak.lock();
            if (self && self->callback_) deliver(*self->callback_);
            return true;
        }),
        {nullptr, true});
}

void DesktopPlugin::Answer(int32_t id, std::string content, int frames) {
    if (id < 0) return;
    Later([id, content = std::move(content)](NativeCallbackProxy& p) { p.onCallback(id, content); },
          frames);
}

JObjectPtr DesktopPlugin::DeviceInfo() const {
    auto info = std::make_shared<JObject>();
    utsname u{};
    bool ok = uname(&u) == 0;
    info->Add("platform", "desktop");
    info->Add("model", Text("Model", "Desktop"));
    info->Add("os", ok ? std::string(u.sysname) : std::string("unknown"));
    info->Add("osVersion", ok ? std::string(u.release) : std::string());
    info->Add("machine", ok ? std::string(u.machine) : std::string());
    const char* lang = std::getenv("LANG");
    info->Add("language", std::string(lang ? lang : ""));
    return info;
}

std::string DesktopPlugin::DeviceId() {
    if (deviceId_.empty()) deviceId_ = DesktopDeviceId::Get(engine::Resources::DataDir());
    return deviceId_;
}

std::vector<DesktopPlugin::CallRecord> DesktopPlugin::CallsOf(const std::string& method) const {
    std::vector<CallRecord> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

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
    bool started = options_.launcher ? options_.launcher(argv) : DesktopBrowser::Spawn(argv);
    if (started)
        engine::Log::Info("[DesktopPlugin] " + method + ": opened the page in the browser");
    else
        engine::Log::Warning("[DesktopPlugin] " + method + ": cannot start xdg-open");
}

void DesktopPlugin::Share(const std::string& text, const std::string& url) {
    std::string content = text;
    if (!url.empty()) content += (content.empty() ? "" : "\n") + url;
    if (!options_.clipboard) {
        engine::Log::Info("[DesktopPlugin] share: no clipboard on this run; recorded only");
        return;
    }
    options_.clipboard(content);
    engine::Log::Info("[DesktopPlugin] share: copied the text to the clipboard");
}

NativeResult DesktopPlugin::Call(const std::string& method, const NativeArgs& args,
                                 NativeType result) {
    calls_.push_back({method, args});

    // Start-up and device information ----------------------------------------
    if (method == "setCallback") {
        callback_ = Need<std::shared_ptr<NativeCallbackProxy>>(args, 0, method);
        if (!callback_)
            throw NativeError("[DesktopPlugin] setCallback needs the callback interface");
        return {};
    }
    if (method == "init") {
        int32_t id = Need<int32_t>(args, 0, method);
        auto answer = std::make_shared<JObject>();
        auto config = (*settings_)["Config"]->GetObject();
        answer->Add("Config", config ? config : std::make_shared<JObject>());
        if (auto login = (*settings_)["LoginData"]->GetObject()) answer->Add("LoginData", login);
        int frames = std::max(1, (*settings_)["InitDelayFrames"]->OptInt(1));
        Answer(id, answer->ToString(), frames);
        return {};
    }
    if (method == "getDeviceID") return DeviceId();
    if (method == "getDeviceInfo") return DeviceInfo()->ToString();
    if (method == "getTDAppID") return Text("TDAppID", "");
    if (method == "getChannelName") return Text("ChannelName", "desktop");
    if (method == "getPkgType") return Text("PkgType", "desktop");
    // A desktop window has no system bars or cutouts inside it.
    if (method == "getSafeArea") return std::string(R"({"left":0,"top":0,"right":0,"bottom":0})");

    // Ads ----------------------------------------------------------------------
    if (method == "initAds") return {};
    if (method == "isVideoAdsReady") {
        Need<std::string>(args, 0, method);
        return (*settings_)["VideoReady"]->OptBool(true);
    }
    if (method == "showInterAds" || method == "showVideoAds") {
        const auto& placement = Need<std::string>(args, 0, method);
        int32_t start = Need<int32_t>(args, 1, method);
        int32_t finish = Need<int32_t>(args, 2, method);
        if (method == "showInterAds")
            Overlay().ShowInterstitial(placement, start, finish);
        else
            Overlay().ShowVideo(placement, start, finish);
        return {};
    }
    if (method == "showBannerAds") {
        Overlay().ShowBanner(Need<std::string>(args, 0, method));
        return {};
    }
    if (method == "hideBannerAds") {
        Overlay().HideBanner();
        return {};
    }
    if (method == "showNativeAds" || method == "showFloatAds") {
        auto slot = method == "showNativeAds" ? DesktopOverlays::Slot::Native
                                              : DesktopOverlays::Slot::Float;
        Overlay().ShowAdRect(slot, Need<std::string>(args, 0, method),
                             Need<std::string>(args, 1, method));
        return {};
    }
    if (method == "hideNativeAds" || method == "hideFloatAds") {
        Overlay().HideAdRect(method == "hideNativeAds" ? DesktopOverlays::Slot::Native
                                                       : DesktopOverlays::Slot::Float);
        return {};
    }

    // Store ---------------------------------------------------------------------
    if (method == "order" || method == "restore") {
        const auto& text = Need<std::string>(args, 0, method);
        int32_t id = Need<int32_t>(args, 1, method);
        auto request = JObject::OptParse(text, nullptr);
        if (!request) {
            engine::Log::Warning("[DesktopPlugin] " + method +
                                 ": the request is not a JSON object; failed");
            Answer(id, "");
            return {};
        }
        if (method == "order")
            Overlay().ShowPayment(request, id);
        else
            Overlay().ShowRestore(request, id);
        return {};
    }

    // Account --------------------------------------------------------------------
    if (method == "login") {
        Need<std::string>(args, 0, method);
        int32_t id = Need<int32_t>(args, 1, method);
        auto answer = std::make_shared<JObject>();
        answer->Add("type", "desktop");
        answer->Add("openid", DeviceId());
        Answer(id, answer->ToString());
        return {};
    }
    if (method == "logout") {
        Later([](NativeCallbackProxy& p) { p.onEvent(LOGOUT_EVENT, "{}"); }, 1);
        return {};
    }

    // Notifications ----------------------------------------------------------------
    if (method == "localNotification") {
        DesktopNotification n;
        n.source = DesktopNotificationFile::SOURCE_PLUGIN;
        n.title = Need<std::string>(args, 0, method);
        n.message = Need<std::string>(args, 1, method);
        n.time = Need<int64_t>(args, 2, method);
        n.repeatDay = Need<bool>(args, 3, method);
        if (notifications_.Add(n))
            engine::Log::Info("[DesktopPlugin] scheduled a local notification");
        return {};
    }
    if (method == "cleanNotification") {
        notifications_.Clear(DesktopNotificationFile::SOURCE_PLUGIN);
        return {};
    }

    // Pages, sharing, the app ------------------------------------------------------
    if (method == "openWebView") {
        OpenPage(method, Need<std::string>(args, 0, method));
        return {};
    }
    if (method == "openUserCenter") {
        OpenPage(method, Text("UserCenterURL", ""));
        return {};
    }
    if (method == "review") {
        OpenPage(method, Text("ReviewURL", ""));
        return {};
    }
    if (method == "share") {
        const auto& text = Need<std::string>(args, 0, method);
        Need<std::string>(args, 1, method);  // the image path: a clipboard takes text only
        Share(text, Need<std::string>(args, 2, method));
        return {};
    }
    if (method == "quit") {
        engine::Engine* engine = engine::Engine::Current();
        if (!engine) throw NativeError("[DesktopPlugin] quit: no engine to quit");
        engine::Log::Info("[DesktopPlugin] quit requested");
        engine->RequestQuit();
        return {};
    }
    if (method == "vibrator" || method == "initLeaderboard" || method == "showLeaderboard" ||
        method == "reportLeaderboard") {
        engine::Log::Info("[DesktopPlugin] " + method + ": recorded (nothing to do on desktop)");
        return DefaultResult(result);
    }

    // Anything else: ids get a failure answer later.
    engine::Log::Info("[DesktopPlugin] " + method + ": not available on desktop");
    for (auto& a : args)
        if (auto* id = std::get_if<int32_t>(&a)) Answer(*id, "");
    return DefaultResult(result);
}

}  // namespace VelaPlugin::Desktop
