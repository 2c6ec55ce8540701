#pragma once
// AnalytcsModule: starts and feeds the two analytics channels, the maker's
// game-center service (sessions, account, valid days; VelaGameCenter) and
// the vendor analytics SDK (sessions, account, custom events), reached
// through engine::AnalyticsSink::Current(); while no sink is set, the SDK
// calls are dropped (and the plug-in is not asked for the SDK's key).
//
// It is also the game's description for the game-center client
// (VelaGameConfig), every item computed when it is read:
//   AppID       Defines::VELA_GAME_CENTER_APPID
//   UDID        the bridge's device id
//   PkgType     the plug-in's package type, asked on every read
//   PkgVersion  VersionCode + "." + the patch manager's patch version code
//               (-1 while there is no patch manager), e.g. "12.3"
//   DeviceInfo  the plug-in's device information, asked on every read
// Without a client (or before the bridge exists) the texts are empty and the
// device information is an empty object.
//
// Init, in order: VelaGameCenter::Init with this module (which also hands
// the cached server configuration to the client configuration), a vendor
// session with the plug-in's GetTDAppID and GetChannelName, SetAccount(the
// device id, "none"), then the completion. OnStart / OnEnd start and end
// vendor sessions on resume / pause (driven by the client).
//
// The module must be owned by a std::shared_ptr (the client does): the
// game-center client keeps it as its description. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "client/core/BaseModule.h"
#include "engine/AnalyticsSink.h"
#include "online/gamecenter/VelaGameConfig.h"

namespace VelaPlugin {

// Integer kinds of StatValue (characters and booleans are not numbers).
template <class T>
concept StatSigned = std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>;
template <class T>
concept StatUnsigned = std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
                       !std::is_same_v<T, char>;
template <class T>
concept StatEnum = std::is_enum_v<T>;

// One value of an event's parameter map. Texts and numbers reach the SDK
// unchanged; every other value is sent as its text form: booleans as "True"
// / "False", characters as one-character texts, and anything else given
// through TextForm (an enumeration value by its name: C++ has no names of
// enumerators, so plain enumerations are refused at compile time).
class StatValue {
public:
    // A value that is neither text nor number, by its text form.
    struct TextForm {
        std::string text;
    };
    using Storage = std::variant<std::string, bool, int64_t, uint64_t, float, double, TextForm>;

    StatValue(std::string s) : v_(std::move(s)) {}
    StatValue(std::string_view s) : v_(std::string(s)) {}
    StatValue(const char* s) : v_(std::string(s ? s : "")) {}
    StatValue(bool b) : v_(b) {}
    StatValue(char c) : v_(TextForm{std::string(1, c)}) {}
    template <StatSigned T>
    StatValue(T i) : v_(static_cast<int64_t>(i)) {}
    template <StatUnsigned T>
    StatValue(T u) : v_(static_cast<uint64_t>(u)) {}
    StatValue(float f) : v_(f) {}
    StatValue(double d) : v_(d) {}
    StatValue(TextForm t) : v_(std::move(t)) {}
    // Give enumeration values by name: StatValue::Text("Hard").
    template <StatEnum E>
    StatValue(E) = delete;

    static StatValue Text(std::string text) { return StatValue(TextForm{std::move(text)}); }

    const Storage& storage() const { return v_; }
    // The value as the SDK receives it.
    engine::AnalyticsSink::Value ToSink() const;

private:
    Storage v_;
};

using StatParams = std::map<std::string, StatValue>;

class AnalytcsModule : public BaseModule,
                       public VelaGameConfig,
                       public std::enable_shared_from_this<AnalytcsModule> {
public:
    static constexpr const char* DEFAULT_ACCOUNT_NAME = "none";

    void Init(Callback cb) override;
    void Ready() override {}
    void Destroy() override {}

    // Game-center login record and the SDK's account (id, with `name`).
    void SetAccount(const std::string& id, const std::string& name);
    // A new vendor session (key and channel asked anew) / its end.
    void OnStart();
    void OnEnd();
    // Today counts as a valid day for this user (game-center).
    void SetValid();
    // A custom event; `label` is not used. See StatValue for the values.
    void Event(const std::string& id, const std::optional<std::string>& label,
               const std::optional<StatParams>& param);

    // The parameter map as the SDK receives it.
    static engine::AnalyticsSink::Params Convert(const StatParams& param);

    // VelaGameConfig.
    std::string AppID() const override;
    std::string UDID() const override;
    std::string PkgType() const override;
    std::string PkgVersion() const override;
    Data::Json::JObjectPtr DeviceInfo() const override;
};

}  // namespace VelaPlugin
