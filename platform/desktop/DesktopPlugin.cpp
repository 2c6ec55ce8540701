#include "platform/desktop/DesktopPlugin.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client/native/NativeError.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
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

template <class T>
const T* Arg(const NativeArgs& args, size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

}  // namespace

DesktopPlugin::DesktopPlugin(Options options) {
    auto text = ReadSettingsText(options.settingsFile);
    settings_ = text ? JObject::OptParse(*text, nullptr) : std::make_shared<JObject>();
    if (!settings_) {
        engine::Log::Error("[DesktopPlugin] the settings are not a JSON object; using {}");
        settings_ = std::make_shared<JObject>();
    }
}

std::string DesktopPlugin::Text(const char* key, const std::string& def) const {
    return (*settings_)[key]->OptString(def).value_or(def);
}

void DesktopPlugin::Answer(int32_t id, std::string content, int frames) {
    if (id < 0) return;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) throw NativeError("[DesktopPlugin] no engine to answer on");
    // The scheduler first runs an action in the frame after it was started;
    // the action then counts down the remaining frames. The proxy is asked
    // at delivery, and a plug-in dropped meanwhile answers nothing.
    std::weak_ptr<DesktopPlugin> weak = weak_from_this();
    auto left = std::make_shared<int>(frames);
    engine->scheduler().Run(std::make_shared<engine::UntilAction>(
                                [weak, id, content = std::move(content), left](double) {
                                    if (--*left > 0) return false;
                                    auto self = weak.lock();
                                    if (self && self->callback_)
                                        self->callback_->onCallback(id, content);
                                    return true;
                                }),
                            {nullptr, true});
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

std::vector<DesktopPlugin::CallRecord> DesktopPlugin::CallsOf(const std::string& method) const {
    std::vector<CallRecord> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

NativeResult DesktopPlugin::Call(const std::string& method, const NativeArgs& args,
                                 NativeType result) {
    calls_.push_back({method, args});

    if (method == "setCallback") {
        auto* proxy = Arg<std::shared_ptr<NativeCallbackProxy>>(args, 0);
        if (!proxy) throw NativeError("[DesktopPlugin] setCallback needs the callback interface");
        callback_ = *proxy;
        return {};
    }
    if (method == "init") {
        auto* id = Arg<int32_t>(args, 0);
        if (!id) throw NativeError("[DesktopPlugin] init needs a callback id");
        auto answer = std::make_shared<JObject>();
        auto config = (*settings_)["Config"]->GetObject();
        answer->Add("Config", config ? config : std::make_shared<JObject>());
        if (auto login = (*settings_)["LoginData"]->GetObject()) answer->Add("LoginData", login);
        int frames = std::max(1, (*settings_)["InitDelayFrames"]->OptInt(1));
        Answer(*id, answer->ToString(), frames);
        return {};
    }
    if (method == "getDeviceID") {
        if (deviceId_.empty()) deviceId_ = DesktopDeviceId::Get(engine::Resources::DataDir());
        return deviceId_;
    }
    if (method == "getDeviceInfo") return DeviceInfo()->ToString();
    if (method == "getTDAppID") return Text("TDAppID", "");
    if (method == "getChannelName") return Text("ChannelName", "desktop");
    if (method == "getPkgType") return Text("PkgType", "desktop");
    if (method == "isVideoAdsReady") return false;

    // Not answered on desktop yet: ids get a failure answer later.
    engine::Log::Info("[DesktopPlugin] " + method + ": not available on desktop yet");
    for (auto& a : args)
        if (auto* id = std::get_if<int32_t>(&a); id && method != "vibrator") Answer(*id, "");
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

}  // namespace VelaPlugin::Desktop
