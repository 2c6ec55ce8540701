#pragma once
// NativeModule: the only way to the device plug-in. It calls named methods
// on the plug-in's single instance (obtained once per game context through the
// static method "ins" of "com.lumora.NativePluginBase") and receives the
// answers through the dispatcher (NativeDelegate) that Init creates; the
// answers are matched by callback id, unsolicited notifications arrive as
// named events. Structured data crosses the bridge as JSON text.
//
// Init sends "setCallback" and "init" and completes when the init answer
// arrives: its "Config" object (empty when absent) goes to the client's
// configuration. An init answer that is not a JSON object is logged as an
// error and treated as an empty one, so start-up goes on. Answer contents
// are never logged (they may carry login tokens).
//
// The plug-in handle and the device id are class-wide and survive client
// restarts. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/BaseModule.h"
#include "client/native/NativeDelegate.h"
#include "engine/Context.h"
#include "engine/NativeObject.h"
#include "json/JObject.h"

namespace VelaPlugin {

class NativeModule : public BaseModule {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using Handler = NativeDelegate::Handler;

    static constexpr const char* PLUGIN_CLASS = "com.lumora.NativePluginBase";
    static constexpr const char* ZERO_DEVICE_ID = "00000000-0000-0000-0000-000000000000";

    // Module steps.
    void Init(Callback cb) override;
    void Ready() override {}
    void Destroy() override {}

    // Dispatcher (null before Init).
    NativeDelegate* Delegate() const { return nativeDelegate.get(); }
    NativeDelegate::EventHandle RegisterEvent(const std::string& evt, Handler cb);
    void RemoveEvent(const std::string& evt, NativeDelegate::EventHandle handle);
    void OnEvent(const std::string& evt, const std::string& content);
    // "LoginData" of the init answer as an object, or null; the login
    // module takes it over when it is built.
    JObjectPtr InitLoginData() const { return initLoginData_; }

    // Device and channel information.
    std::string GetDeviceID();
    std::string GetTDAppID();
    std::string GetChannelName();
    std::string GetPkgType();
    // The plug-in's device information; an empty object when its answer is
    // not a JSON object.
    JObjectPtr GetDeviceInfo();

    // Account, payments, app.
    void Login(JObjectPtr ext, Handler cb);
    void Logout();
    void Order(JObjectPtr info, Handler cb);
    void Restore(JObjectPtr info, Handler cb);
    void OpenUserCenter();
    void Quit();
    // In TV mode the page is shown as a QR code (QRCodeOpener) instead.
    void OpenWebView(const std::string& url);
    void Review();

    // Ads.
    void InitAds();
    bool IsVideoAdsReady(const std::string& placement);
    void ShowVideoAds(const std::string& placement, Handler start, Handler finish);
    void ShowInterAds(const std::string& placement, Handler start, Handler finish);
    void ShowBannerAds(const std::string& placement);
    void HideBannerAds();
    void ShowNativeAds(const std::string& placement, const std::string& info);
    void HideNativeAds();
    void ShowFloatAds(const std::string& placement, const std::string& info);
    void HideFloatAds();

    // Leaderboards, sharing, vibration, local notifications.
    void InitLeaderboard();
    void ShowLeaderboard(const std::string& id);
    void ReportLeaderboard(const std::string& id, const std::string& score);
    void Share(const std::string& text, const std::string& imagePath, const std::string& url);
    void Vibrator(int32_t duration, int32_t amplitude);
    void LocalNotification(const std::string& title, const std::string& message, int64_t time,
                           bool isRepeatDay);
    void CleanNotification();

    // Shows a URL as a QR code in TV mode; set by the QR dialog's owner.
    static constexpr engine::ContextValue<std::function<void(const std::string&)>> QRCodeOpener{};

    // Forgets the class-wide plug-in handle and device id, as in a new
    // process (tests that install another platform).
    static void ResetForTests();

private:
    static std::shared_ptr<NativeObject>& PluginSlot();
    static NativeObject& Plugin();
    static std::string& CachedDeviceID();
    static NativeResult Call(const std::string& method, const NativeArgs& args = {},
                             NativeType result = NativeType::Void);
    static std::string CallString(const std::string& method);
    int32_t Wrap(Handler cb);

    std::unique_ptr<NativeDelegate> nativeDelegate;
    JObjectPtr initLoginData_;
};

}  // namespace VelaPlugin
