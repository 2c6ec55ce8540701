#pragma once
// DesktopPlugin: the desktop stand-in for the Android device plug-in,
// reached only through the native bridge by method name. Answers to calls
// with callback ids are delivered on the main thread in later frames
// (through the engine's scheduler), never inside the call.
//
// Settings: a JSON object read when the plug-in is made, from the file
// given in Options, else "desktop_plugin.json" in the data directory, else
// the game data's "config/DesktopPlugin.json":
//   "Config"          the native configuration of the init answer;
//   "LoginData"       optional object passed with the init answer;
//   "TDAppID", "ChannelName", "PkgType"   the channel answers;
//   "InitDelayFrames" frames before the init answer (at least 1).
// A settings text that is not a JSON object is logged and read as {}.
//
// Answered so far: "setCallback", "init", "getDeviceID" (a stable id kept
// in the data directory), "getDeviceInfo", "getTDAppID", "getChannelName",
// "getPkgType", "isVideoAdsReady" (false). Other methods are recorded; the
// ones that carry callback ids answer with an empty text (failure) in a
// later frame, so no caller waits for ever. Every call is kept in Calls()
// for headless scripts and tests; argument values are never logged.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/native/NativeCallbackProxy.h"
#include "client/native/NativeObject.h"
#include "json/JObject.h"

namespace VelaPlugin::Desktop {

class DesktopPlugin : public NativeObject, public std::enable_shared_from_this<DesktopPlugin> {
public:
    struct Options {
        std::filesystem::path settingsFile;  // empty: the default places
    };
    struct CallRecord {
        std::string method;
        NativeArgs args;
    };

    static constexpr const char* SETTINGS_FILE = "desktop_plugin.json";
    static constexpr const char* PACKAGED_SETTINGS = "config/DesktopPlugin.json";

    explicit DesktopPlugin(Options options = {});

    NativeResult Call(const std::string& method, const NativeArgs& args,
                      NativeType result) override;

    const std::vector<CallRecord>& Calls() const { return calls_; }
    // Calls of one method, in order.
    std::vector<CallRecord> CallsOf(const std::string& method) const;
    const Data::Json::JObjectPtr& Settings() const { return settings_; }

private:
    void Answer(int32_t id, std::string content, int frames = 1);
    Data::Json::JObjectPtr DeviceInfo() const;
    std::string Text(const char* key, const std::string& def) const;

    Data::Json::JObjectPtr settings_;
    std::shared_ptr<NativeCallbackProxy> callback_;
    std::vector<CallRecord> calls_;
    std::string deviceId_;
};

}  // namespace VelaPlugin::Desktop
