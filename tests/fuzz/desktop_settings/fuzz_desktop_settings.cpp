// Fuzz target for the desktop plug-in's settings JSON: the input is the
// settings file a plug-in is made from, and the plug-in then answers the
// calls that read its settings (channel texts, video readiness, device
// information, the init answer) and builds its overlays from them.
//
// Whatever the file holds, the settings are an object; the overlays' times
// are finite seconds within their bounds; the device information is a JSON
// object; the init answer arrives within its delay (when that is short) as
// an object with a "Config" object.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/NativeCallbackProxy.h"
#include "json/Json.h"
#include "platform/desktop/DesktopOverlays.h"
#include "platform/desktop/DesktopPlugin.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/ScratchDir.h"

using namespace VelaPlugin::Data::Json;
using VelaPlugin::NativeArgs;
using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeType;
using VelaPlugin::Desktop::DesktopOverlays;
using VelaPlugin::Desktop::DesktopPlugin;

namespace {

constexpr int32_t kInitId = 5;
constexpr int kFrames = 3;

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_desktop_settings", what);
}

// The settings file of this process, in a folder removed at exit.
const std::filesystem::path& SettingsFile() {
    static const testing_support::ScratchDir dir([] {
        fuzz_support::QuietLog();
        return "wc-fuzz-desktop";
    }());
    static const std::filesystem::path file = dir / "settings.json";
    return file;
}

class Recorder : public NativeCallbackProxy {
public:
    void onCallback(int32_t id, const std::string& content) override {
        if (id == kInitId) initAnswer = content;
    }
    void onEvent(const std::string&, const std::string&) override {}
    std::optional<std::string> initAnswer;
};

void CheckSeconds(double v, const char* what) {
    if (!std::isfinite(v) || v < 0 || v > 3600) Fail(what);
}

std::string Text(DesktopPlugin& plugin, const char* method) {
    const auto result = plugin.Call(method, {}, NativeType::String);
    if (!std::holds_alternative<std::string>(result)) Fail("a text call answered no text");
    return std::get<std::string>(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Engine engine;
    DesktopPlugin::Options options;
    options.settingsFile = SettingsFile();
    auto plugin = std::make_shared<DesktopPlugin>(options);
    if (!plugin->Settings()) Fail("no settings object");

    const auto overlay = DesktopOverlays::Settings::From(plugin->Settings());
    CheckSeconds(overlay.interCloseDelay, "InterCloseDelay out of bounds");
    CheckSeconds(overlay.videoSeconds, "VideoSeconds out of bounds");
    CheckSeconds(overlay.autoDelay, "AutoDelaySeconds out of bounds");
    CheckSeconds(overlay.storeTimeout, "StoreTimeoutSeconds out of bounds");

    static_cast<void>(Text(*plugin, "getTDAppID"));
    static_cast<void>(Text(*plugin, "getChannelName"));
    static_cast<void>(Text(*plugin, "getPkgType"));
    if (!std::holds_alternative<bool>(
            plugin->Call("isVideoAdsReady", NativeArgs{std::string("reward")}, NativeType::Bool)))
        Fail("isVideoAdsReady answered no bool");
    if (!JObject::OptParse(Text(*plugin, "getDeviceInfo"), nullptr))
        Fail("the device information is not a JSON object");

    auto recorder = std::make_shared<Recorder>();
    plugin->Call("setCallback", NativeArgs{std::shared_ptr<NativeCallbackProxy>(recorder)},
                 NativeType::Void);
    plugin->Call("init", NativeArgs{kInitId}, NativeType::Void);
    static_cast<void>(plugin->Overlay());
    for (int i = 0; i < kFrames; ++i)
        engine.Tick(1.0 / 60.0);
    const int delay = (*plugin->Settings())["InitDelayFrames"]->OptInt(1);
    if (delay < kFrames && !recorder->initAnswer) Fail("a short init delay gave no answer");
    if (recorder->initAnswer) {
        const auto answer = JObject::OptParse(*recorder->initAnswer, nullptr);
        if (!answer || !(*answer)["Config"]->IsObject())
            Fail("the init answer is not an object with a \"Config\" object");
    }
    return 0;
}
