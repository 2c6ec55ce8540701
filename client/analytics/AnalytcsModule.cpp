/*
 * Feeds the game-center service and the vendor sink, and answers the game-center client's
 * questions about the app. The sink and the bridge are fetched again for each call, so either may
 * appear or go away between calls. Event parameters are converted one by one according to their
 * stored type before they go out with the event id.
 */
#include "client/analytics/AnalytcsModule.h"

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/core/Defines.h"
#include "client/native/NativeModule.h"
#include "json/JObject.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "online/update/UpdateManager.h"

namespace VelaPlugin {

using engine::AnalyticsSink;

namespace {

// Returns null without logging; callers put an empty text or object in its place.
NativeModule* Bridge() {
    return Client::Ins && Client::Ins->Native ? Client::Ins->Native.get() : nullptr;
}

// Merges the call operators of several lambdas into one object, so std::visit picks the lambda by
// the type of the stored value.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets the compiler deduce the lambda types from the braced list.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// Parameter values ----------------------------------------------------------------

AnalyticsSink::Value StatValue::ToSink() const {
    // Each alternative of Storage has a lambda of its exact type, so a bool is not taken for an
    // integer. Floats are widened to double, which shows their rounding: 0.1f arrives as about
    // 0.100000001.
    return std::visit(
        Overload{[](const std::string& s) -> AnalyticsSink::Value { return s; },
                 [](bool b) -> AnalyticsSink::Value { return std::string(b ? "True" : "False"); },
                 [](int64_t i) -> AnalyticsSink::Value { return i; },
                 [](uint64_t u) -> AnalyticsSink::Value { return u; },
                 [](float f) -> AnalyticsSink::Value { return static_cast<double>(f); },
                 [](double d) -> AnalyticsSink::Value { return d; },
                 [](const TextForm& t) -> AnalyticsSink::Value { return t.text; }},
        v_);
}

AnalyticsSink::Params AnalytcsModule::Convert(const StatParams& param) {
    AnalyticsSink::Params out;
    for (const auto& [key, value] : param)
        out.emplace(key, value.ToSink());
    return out;
}

// Module --------------------------------------------------------------------------

void AnalytcsModule::Init(Callback cb) {
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the module, so
    // Init can't be called from a constructor or on a stack object.
    VelaGameCenter::Init(shared_from_this());
    OnStart();
    NativeModule* native = Bridge();
    // Without a bridge the account is still set, with an empty id.
    SetAccount(native ? native->GetDeviceID() : std::string(), DEFAULT_ACCOUNT_NAME);
    if (cb) cb();
}

void AnalytcsModule::SetAccount(const std::string& id, const std::string& name) {
    VelaGameCenter::SetAccount(id, name);
    // The game-center account is set even when there is no sink.
    if (AnalyticsSink* sink = AnalyticsSink::Current()) sink->SetAccount(id, name);
}

void AnalytcsModule::OnStart() {
    AnalyticsSink* sink = AnalyticsSink::Current();
    if (!sink) return;
    NativeModule* native = Bridge();
    std::string key = native ? native->GetTDAppID() : std::string();
    std::string channel = native ? native->GetChannelName() : std::string();
    sink->StartSession(key, channel);
}

void AnalytcsModule::OnEnd() {
    if (AnalyticsSink* sink = AnalyticsSink::Current()) sink->EndSession();
}

void AnalytcsModule::SetValid() {
    VelaGameCenter::SetTodayValid();
}

void AnalytcsModule::Event(const std::string& id, const std::optional<std::string>& /*label*/,
                           const std::optional<StatParams>& param) {
    AnalyticsSink* sink = AnalyticsSink::Current();
    if (!sink) return;
    // An absent map is passed on as nullopt, while an empty map goes through Convert and arrives
    // as empty parameters.
    if (!param) return sink->Event(id, std::nullopt);
    sink->Event(id, Convert(*param));
}

// App description -----------------------------------------------------------------

std::string AnalytcsModule::AppID() const {
    return Defines::VELA_GAME_CENTER_APPID;
}

std::string AnalytcsModule::UDID() const {
    NativeModule* native = Bridge();
    return native ? native->GetDeviceID() : std::string();
}

std::string AnalytcsModule::PkgType() const {
    NativeModule* native = Bridge();
    return native ? native->GetPkgType() : std::string();
}

std::string AnalytcsModule::PkgVersion() const {
    // The two fallbacks differ: a missing configuration gives 0, a missing patch manager -1.
    // Version 12 without a patch manager reads "12.-1".
    int32_t version = Client::Ins && Client::Ins->Config ? Client::Ins->Config->VersionCode : 0;
    auto* patches = Update::UpdateManager::Existing();
    int32_t patch = patches ? patches->PatchVersionCode() : -1;
    return std::to_string(version) + "." + std::to_string(patch);
}

Data::Json::JObjectPtr AnalytcsModule::DeviceInfo() const {
    NativeModule* native = Bridge();
    Data::Json::JObjectPtr info = native ? native->GetDeviceInfo() : nullptr;
    // The plug-in's answer may itself be null, so this covers both that and a missing bridge;
    // callers always get an object.
    return info ? info : std::make_shared<Data::Json::JObject>();
}

}  // namespace VelaPlugin
