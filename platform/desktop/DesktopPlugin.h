#pragma once
// DesktopPlugin: the desktop stand-in for the Android device plug-in,
// reached only through the native bridge by method name. Every
// answer to a callback id is delivered on the main thread in a later frame
// (through the engine's scheduler), never inside the call, and each id is
// answered at most once.
//
// Settings: a JSON object read when the plug-in is made, from the file
// given in Options, else "desktop_plugin.json" in the data directory, else
// the game data's "config/DesktopPlugin.json":
//   "Config"          the native configuration of the init answer;
//   "LoginData"       optional object passed with the init answer;
//   "TDAppID", "ChannelName", "PkgType"   the channel answers;
//   "InitDelayFrames" frames before the init answer (at least 1);
//   "InterCloseDelay" seconds before an interstitial can be closed (1);
//   "VideoSeconds"    length of a rewarded video (5);
//   "VideoReady"      the answer of "isVideoAdsReady" (true);
//   "Auto"            automatic answers of the screens, see DesktopOverlays.h;
//   "AutoDelaySeconds" how long a screen stays up before an automatic answer (0);
//   "StoreTimeoutSeconds" time-out of the store confirmation (30, wall clock);
//   "ReviewURL"       page "review" opens (empty: nothing);
//   "UserCenterURL"   page "openUserCenter" opens (empty: nothing).
// A settings text that is not a JSON object is logged and read as {}.
//
// Methods:
//   setCallback, init, getDeviceID (a stable id kept in the data
//     directory), getDeviceInfo, getTDAppID, getChannelName, getPkgType;
//   getSafeArea: no insets ({"left":0,"top":0,"right":0,"bottom":0});
//   showInterAds, showVideoAds, isVideoAdsReady, showBannerAds,
//     hideBannerAds, showNativeAds, hideNativeAds, showFloatAds,
//     hideFloatAds, initAds: the screens and placeholders of
//     DesktopOverlays (ad requests are accepted before "initAds");
//   order, restore: the store screens of DesktopOverlays; the payment is
//     confirmed with the reference service (DesktopStore). A request that
//     is not a JSON object fails ("") without a screen;
//   login: answers {"type":"desktop","openid":<device id>}; logout: sends
//     the event "User.Logout" ("{}") in a later frame;
//   localNotification, cleanNotification: the plug-in's entries of
//     "notifications.json" (DesktopNotifications.h);
//   share: text and URL (one per line) go to Options::clipboard; without it
//     the call is only recorded;
//   openWebView, openUserCenter, review: the page opens in the desktop's
//     browser ("xdg-open", DesktopBrowser.h) when Options::openBrowser is
//     set; URLs other than http(s) are refused and logged;
//   quit: asks the engine to quit (Engine::RequestQuit; the app's loop then
//     ends and delivers the quit);
//   vibrator, initLeaderboard, showLeaderboard, reportLeaderboard: recorded.
// Unknown methods are recorded and logged; their callback ids are answered
// with "" (failure) in a later frame, so no caller waits for ever. Every
// call is kept in Calls() for headless scripts and tests; argument values
// (payment requests, login data, URLs, texts) are never logged.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/NativeCallbackProxy.h"
#include "engine/NativeObject.h"
#include "json/JObject.h"
#include "platform/desktop/DesktopBrowser.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopOverlays.h"

namespace VelaPlugin::Desktop {

// The app's choices for the plug-in (DesktopPlugin::Options).
struct DesktopPluginOptions {
    std::filesystem::path settingsFile = {};  // empty: the default places
    // Open pages in the desktop's browser. Off by default, so tests and
    // headless runs never start one; the app sets it for windowed play.
    bool openBrowser = false;
    // Receives the text of "share" (the app sets SDL_SetClipboardText).
    std::function<void(const std::string&)> clipboard = {};
    // Starts the browser command; empty: DesktopBrowser::Spawn.
    DesktopBrowser::Launcher launcher = {};
};

class DesktopPlugin : public NativeObject, public std::enable_shared_from_this<DesktopPlugin> {
public:
    using Options = DesktopPluginOptions;
    struct CallRecord {
        std::string method;
        NativeArgs args;
    };

    static constexpr const char* SETTINGS_FILE = "desktop_plugin.json";
    static constexpr const char* PACKAGED_SETTINGS = "config/DesktopPlugin.json";
    static constexpr const char* LOGOUT_EVENT = "User.Logout";

    explicit DesktopPlugin(Options options = {});

    NativeResult Call(const std::string& method, const NativeArgs& args,
                      NativeType result) override;
    // The names of the methods above, sorted; Call treats any other as
    // unknown.
    static std::vector<std::string> Methods();

    const std::vector<CallRecord>& Calls() const { return calls_; }
    // Calls of one method, in order.
    std::vector<CallRecord> CallsOf(const std::string& method) const;
    const Data::Json::JObjectPtr& Settings() const { return settings_; }
    const Options& options() const { return options_; }

    // The ad and store screens (for tests and scripts: state and presses).
    DesktopOverlays& Overlay();
    // The plug-in's view of "notifications.json".
    const DesktopNotificationFile& Notifications() const { return notifications_; }

private:
    // One call as the handlers see it.
    struct Request {
        const std::string& method;
        const NativeArgs& args;
        NativeType result;
    };
    using Handler = NativeResult (*)(DesktopPlugin&, const Request&);
    static const std::map<std::string, Handler>& Handlers();
    NativeResult SetCallback(const Request& r);
    NativeResult Init(const Request& r);
    NativeResult ShowFullScreenAd(const Request& r, bool video);
    NativeResult ShowAdRect(const Request& r, DesktopOverlays::Slot slot);
    NativeResult ShowStore(const Request& r, bool restore);
    NativeResult Login(const Request& r);
    NativeResult ScheduleNotification(const Request& r);
    static NativeResult Quit();
    static NativeResult Recorded(const Request& r);
    NativeResult Unknown(const Request& r);

    void Answer(int32_t id, std::string content, int frames = 1);
    void Later(std::function<void(NativeCallbackProxy&)> deliver, int frames);
    Data::Json::JObjectPtr DeviceInfo() const;
    std::string Text(const char* key, const std::string& def) const;
    std::string DeviceId();
    void OpenPage(const std::string& method, const std::string& url);
    void Share(const std::string& text, const std::string& url);

    Options options_;
    Data::Json::JObjectPtr settings_;
    std::shared_ptr<NativeCallbackProxy> callback_;
    std::vector<CallRecord> calls_;
    std::string deviceId_;
    std::shared_ptr<DesktopOverlays> overlays_;
    DesktopNotificationFile notifications_;
};

}  // namespace VelaPlugin::Desktop
