/*
 * Carries the game's requests to the platform plug-in and leads the answers back. Requests go
 * through Call to one plug-in object kept in the engine context. Where an answer is expected, the
 * handler is first stored in the dispatcher and its integer id is sent along; the plug-in returns
 * that id with JSON text through AndroidDelegate. Init has to come first, because it creates the
 * dispatcher and Wrap and RegisterEvent throw without it.
 */
#include "client/native/NativeModule.h"

#include <algorithm>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/core/Defines.h"
#include "client/native/AndroidDelegate.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/NativePlatform.h"
#include "online/crypto/SecurePrefs.h"

namespace VelaPlugin {

using Data::Json::JObject;

// Class-wide state ------------------------------------------------------------

std::shared_ptr<NativeObject>& NativeModule::PluginSlot() {
    // The local struct gives this entry a type of its own, so it cannot be mixed up with other
    // values stored in the context by type.
    struct Plugin {
        std::shared_ptr<NativeObject> handle;
    };
    return engine::Context::Current().Get<Plugin>().handle;
}

// Obtained once, on first use; every later call reuses it.
NativeObject& NativeModule::Plugin() {
    auto& plugin = PluginSlot();
    if (!plugin) plugin = NativePlatform::Current().CallStatic(PLUGIN_CLASS, "ins");
    // The slot is still empty at this point, so a failed attempt is not remembered and the next
    // call asks for the instance again.
    if (!plugin) throw NativeError("[NativeModule] the plug-in class gave no instance");
    return *plugin;
}

// Returned by reference because GetDeviceID fills the cache through it. An empty string means
// nothing is cached yet.
std::string& NativeModule::CachedDeviceID() {
    struct DeviceID {
        std::string value;
    };
    return engine::Context::Current().Get<DeviceID>().value;
}

void NativeModule::ResetForTests() {
    // Only the values in memory are dropped. An id already in SecurePrefs remains, and the next
    // GetDeviceID reads it from there.
    PluginSlot().reset();
    CachedDeviceID().clear();
}

NativeResult NativeModule::Call(const std::string& method, const NativeArgs& args,
                                NativeType result) {
    return Plugin().Call(method, args, result);
}

std::string NativeModule::CallString(const std::string& method) {
    auto r = Call(method, {}, NativeType::String);
    // A result of another type becomes an empty string, so callers cannot tell it from an empty
    // answer.
    if (auto* s = std::get_if<std::string>(&r)) return *s;
    return {};
}

// An empty handler gives the id -1, which the plug-in receives as "no callback".
int32_t NativeModule::Wrap(Handler cb) {
    if (!nativeDelegate) throw NativeError("[NativeModule] bridge used before Init");
    return nativeDelegate->WrapCallback(std::move(cb));
}

// Start-up --------------------------------------------------------------------

void NativeModule::Init(Callback cb) {
    // Replaces any earlier dispatcher, and handlers still waiting in that one are dropped with it.
    nativeDelegate = std::make_unique<NativeDelegate>();
    // Sent before "init", so that the plug-in has somewhere to deliver the init answer. The proxy
    // finds this module through Client::Ins, so the client must hold the module by the time an
    // answer arrives.
    Call("setCallback",
         {std::shared_ptr<NativeCallbackProxy>(std::make_shared<AndroidDelegate>())});
    int32_t id = nativeDelegate->WrapCallback([this, cb = std::move(cb)](JObjectPtr answer) {
        if (!answer) {
            // Start-up must not stop on a malformed answer: go on as if empty.
            engine::Log::Error("[NativeModule] init answer is not a JSON object; using {}");
            answer = std::make_shared<JObject>();
        }
        // The empty object used for a malformed answer takes this same path. A missing section
        // reaches SetNativeConfig as an empty object, not as null.
        auto config = (*answer)["Config"]->GetObject();
        if (Client::Ins && Client::Ins->Config)
            Client::Ins->Config->SetNativeConfig(config ? config : std::make_shared<JObject>());
        initLoginData_ = (*answer)["LoginData"]->GetObject();
        // Runs last, so the callback can already rely on the configuration and the login data.
        if (cb) cb();
    });
    Call("init", {id});
}

// Dispatcher ------------------------------------------------------------------

NativeDelegate::EventHandle NativeModule::RegisterEvent(const std::string& evt, Handler cb) {
    if (!nativeDelegate) throw NativeError("[NativeModule] bridge used before Init");
    return nativeDelegate->RegisterEvent(evt, std::move(cb));
}

void NativeModule::RemoveEvent(const std::string& evt, NativeDelegate::EventHandle handle) {
    // No exception here, unlike RegisterEvent: without a dispatcher there is no handler to remove.
    if (nativeDelegate) nativeDelegate->RemoveEvent(evt, handle);
}

void NativeModule::OnEvent(const std::string& evt, const std::string& content) {
    if (nativeDelegate) nativeDelegate->OnEvent(evt, content);
}

// Device information ----------------------------------------------------------

std::string NativeModule::GetDeviceID() {
    // Sources are tried in order: the cache, SecurePrefs, the plug-in, then the platform's own
    // identifier. The first usable one is kept, so later calls do not ask the plug-in again.
    std::string& cached = CachedDeviceID();
    if (!cached.empty()) return cached;
    std::string stored = SecurePrefs::GetString(Defines::SettingUDID);
    if (!stored.empty()) return cached = stored;

    std::string id = CallString("getDeviceID");
    // Removes every space, inner ones included, so "ab 12" becomes "ab12". It precedes the test
    // for empty, so an answer made only of spaces also falls back to the platform's identifier.
    std::erase(id, ' ');
    if (id.empty() || id == ZERO_DEVICE_ID) id = NativePlatform::Current().DeviceUniqueIdentifier();
    // Stored whichever source it came from, so the id stays the same after a restart even if the
    // plug-in would then answer differently.
    SecurePrefs::SetString(Defines::SettingUDID, id);
    return cached = id;
}

std::string NativeModule::GetTDAppID() {
    return CallString("getTDAppID");
}
std::string NativeModule::GetChannelName() {
    return CallString("getChannelName");
}
std::string NativeModule::GetPkgType() {
    return CallString("getPkgType");
}

NativeModule::JObjectPtr NativeModule::GetDeviceInfo() {
    return JObject::OptParse(CallString("getDeviceInfo"));
}

// Account, payments, app --------------------------------------------------------

void NativeModule::Login(JObjectPtr ext, Handler cb) {
    // A null object is sent as "{}", so the plug-in gets JSON text in either case. Order and
    // Restore do the same.
    std::string text = ext ? ext->ToString() : "{}";
    // Wrap runs while the arguments are being built, so a call made before Init throws without
    // reaching the plug-in's login.
    Call("login", {text, Wrap(std::move(cb))});
}

void NativeModule::Logout() {
    // No id goes along, so nothing waits in the dispatcher for the outcome.
    Call("logout");
}

void NativeModule::Order(JObjectPtr info, Handler cb) {
    std::string text = info ? info->ToString() : "{}";
    Call("order", {text, Wrap(std::move(cb))});
}

void NativeModule::Restore(JObjectPtr info, Handler cb) {
    std::string text = info ? info->ToString() : "{}";
    Call("restore", {text, Wrap(std::move(cb))});
}

void NativeModule::OpenUserCenter() {
    Call("openUserCenter");
}
void NativeModule::Quit() {
    Call("quit");
}

void NativeModule::OpenWebView(const std::string& url) {
    // A missing client or configuration counts as not being in TV mode.
    bool tv = Client::Ins && Client::Ins->Config && Client::Ins->Config->TVMode;
    if (!tv) {
        Call("openWebView", {url});
        return;
    }
    // In TV mode the plug-in is not involved: the address goes to the QRCodeOpener hook, and if
    // none is set the request ends with a log entry.
    if (QRCodeOpener)
        QRCodeOpener(url);
    else
        engine::Log::Error("[NativeModule] TV mode: no QR code dialog to show the page");
}

void NativeModule::Review() {
    Call("review");
}

// Ads -------------------------------------------------------------------------

void NativeModule::InitAds() {
    Call("initAds");
}

bool NativeModule::IsVideoAdsReady(const std::string& placement) {
    auto r = Call("isVideoAdsReady", {placement}, NativeType::Bool);
    // An answer that is not a bool counts as not ready.
    auto* b = std::get_if<bool>(&r);
    return b && *b;
}

void NativeModule::ShowVideoAds(const std::string& placement, Handler start, Handler finish) {
    // Each handler gets its own one-shot id. If the last id was 4, start gets 5 and finish gets 6;
    // with an empty start handler, start is -1 and finish gets 5.
    int32_t s = Wrap(std::move(start));
    int32_t f = Wrap(std::move(finish));
    Call("showVideoAds", {placement, s, f});
}

void NativeModule::ShowInterAds(const std::string& placement, Handler start, Handler finish) {
    int32_t s = Wrap(std::move(start));
    int32_t f = Wrap(std::move(finish));
    Call("showInterAds", {placement, s, f});
}

void NativeModule::ShowBannerAds(const std::string& placement) {
    Call("showBannerAds", {placement});
}
void NativeModule::HideBannerAds() {
    Call("hideBannerAds");
}
void NativeModule::ShowNativeAds(const std::string& placement, const std::string& info) {
    Call("showNativeAds", {placement, info});
}
void NativeModule::HideNativeAds() {
    Call("hideNativeAds");
}
void NativeModule::ShowFloatAds(const std::string& placement, const std::string& info) {
    Call("showFloatAds", {placement, info});
}
void NativeModule::HideFloatAds() {
    Call("hideFloatAds");
}

// Leaderboards, sharing, vibration, notifications ---------------------------------

void NativeModule::InitLeaderboard() {
    Call("initLeaderboard");
}
void NativeModule::ShowLeaderboard(const std::string& id) {
    Call("showLeaderboard", {id});
}
void NativeModule::ReportLeaderboard(const std::string& id, const std::string& score) {
    // The score travels as text exactly as given; it is not parsed here.
    Call("reportLeaderboard", {id, score});
}
void NativeModule::Share(const std::string& text, const std::string& imagePath,
                         const std::string& url) {
    Call("share", {text, imagePath, url});
}
void NativeModule::Vibrator(int32_t duration, int32_t amplitude) {
    Call("vibrator", {duration, amplitude});
}
void NativeModule::LocalNotification(const std::string& title, const std::string& message,
                                     int64_t time, bool isRepeatDay) {
    // The values pass through unconverted, so the caller has to supply `time` in the form the
    // plug-in reads.
    Call("localNotification", {title, message, time, isRepeatDay});
}
void NativeModule::CleanNotification() {
    Call("cleanNotification");
}

}  // namespace VelaPlugin
