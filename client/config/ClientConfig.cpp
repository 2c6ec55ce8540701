/*
 * Turns encrypted text into build settings, then lays the native and server answers over them.
 * Load picks an asset, Decode makes a JSON object of it, and Set copies the build fields and
 * registers OnConfigInited for the deliveries that follow. The native and server steps also keep
 * the whole object they were given, so keys without a field stay readable.
 */
#include "client/config/ClientConfig.h"

#include "client/config/ClientConfigError.h"
#include "client/core/Defines.h"
#include "engine/Log.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESUtil.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "online/update/StartupResource.h"

namespace VelaPlugin {

using Data::Json::JObject;

// Both start as empty objects, and the setters never store null, so keys can be looked up before
// the first delivery.
ClientConfig::ClientConfig()
    : NativeConfig(std::make_shared<JObject>()), ServerConfig(std::make_shared<JObject>()) {}

std::shared_ptr<ClientConfig> ClientConfig::Create() {
    // std::make_shared cannot reach the protected constructor, hence the plain new.
    return std::shared_ptr<ClientConfig>(new ClientConfig());
}

std::shared_ptr<ClientConfig> ClientConfig::Load() {
    // A downloaded copy is preferred over the packaged one, but only a good
    // one: a copy that fails its MD5, does not decrypt or holds no object
    // is dropped and the packaged file read instead.
    auto asset = Update::StartupResource::Load(FILE_NAME, [](const Update::Asset& a) {
        try {
            // The null default tells a text that holds no object apart from an empty object, which
            // passes.
            return JObject::OptParse(Security::DESUtil::DefaultDecrypt(a.text()), nullptr) !=
                   nullptr;
        } catch (const Security::CryptoException&) {
            // Returning false turns a failed decryption into a rejected copy; an escaping
            // exception would end Load before the packaged file is tried.
            return false;
        }
    });
    if (!asset) {
        std::string msg =
            std::string("[ClientConfig] \"") + FILE_NAME + "\" is missing from the game data";
        engine::Log::Error(msg);
        throw ClientConfigError(msg);
    }
    auto config = Create();
    // The check above yields only a bool, so the chosen text is decrypted again here; a failure
    // now ends Load with ClientConfigError.
    config->Set(Decode(asset->text(), FILE_NAME));
    return config;
}

ClientConfig::JObjectPtr ClientConfig::Decode(const std::string& cipherText,
                                              const std::string& origin) {
    std::string plain;
    try {
        plain = Security::DESUtil::DefaultDecrypt(cipherText);
    } catch (const Security::CryptoException& e) {
        // The cause names the cipher or the key record, never its contents.
        std::string msg = "[ClientConfig] \"" + origin +
                          "\" cannot be decrypted with the \"DESKey\" record: " + e.what();
        engine::Log::Error(msg);
        throw ClientConfigError(msg);
    }
    return JObject::OptParse(plain);
}

void ClientConfig::Set(JObjectPtr data) {
    if (!data) data = std::make_shared<JObject>();
    Version = (*data)["Version"]->OptString(std::string()).value_or("");
    VersionCode = (*data)["VersionCode"]->OptInt(0);
    // The build flag can only switch the mode on: false in the file with TVBuild true gives true.
    TVMode = (*data)["TVMode"]->OptBool(false) || TVBuild;
    Log = (*data)["Log"]->OptBool(false);
    ShowFPS = (*data)["ShowFPS"]->OptBool(false);

    // One subscription per configuration; it holds the configuration.
    if (!subscribed_) {
        // A second Set refreshes the fields above but adds no second handler, so OnChange is not
        // run twice per delivery.
        subscribed_ = true;
        // Needs an owning shared_ptr, which Create supplies; without one this throws
        // std::bad_weak_ptr.
        auto self = shared_from_this();
        VelaGameCenter::OnConfigInited().Add(
            [self](JObjectPtr config) { self->OnConfigInited(std::move(config)); });
    }
}

void ClientConfig::SetNativeConfig(JObjectPtr config) {
    if (!config) return;
    TypeName = (*config)["TypeName"]->OptString(TypeName).value_or(TypeName);
    // The flags do not fall back to their current value: after {"SupportPay": true}, an answer
    // without that key sets it to false again.
    CanAutoLogin = (*config)["CanAutoLogin"]->OptBool(false);
    SupportPay = (*config)["SupportPay"]->OptBool(false);
    SupportQuit = (*config)["SupportQuit"]->OptBool(false);
    SupportReview = (*config)["SupportReview"]->OptBool(false);
    UseTarn = (*config)["UseTarn"]->OptBool(false);
    TarnAppID = (*config)["TarnAppID"]->OptString(std::string()).value_or("");
    IsZazudade = (*config)["IsZazudade"]->OptBool(false);
    // Moved last, because the reads above still go through config.
    NativeConfig = std::move(config);
}

void ClientConfig::OnConfigInited(JObjectPtr config) {
    if (config) {
        // The current value serves as the default, so changes add up: SupportShare starts true,
        // {"SupportShare": false} makes it false, and a later delivery without the key leaves it
        // false.
        auto optBool = [&](const char* key, bool cur) { return (*config)[key]->OptBool(cur); };
        auto optStr = [&](const char* key, const std::string& def) {
            return (*config)[key]->OptString(def).value_or(def);
        };
        SupportIAP = optBool("SupportIAP", SupportIAP);
        SupportFeedback = optBool("SupportFeedback", SupportFeedback);
        SupportUserCenter = optBool("SupportUserCenter", SupportUserCenter);
        SupportCDKey = optBool("SupportCDKey", SupportCDKey);
        SupportQRCode = optBool("SupportQRCode", SupportQRCode);
        SupportShare = optBool("SupportShare", SupportShare);
        SupportLeaderboard = optBool("SupportLeaderboard", SupportLeaderboard);
        // These two come from the game center, not from the delivered object, but are refreshed
        // only when a delivery is not null.
        CheckUpdateURL = VelaGameCenter::CheckUpdateURL();
        FeedbackURL = VelaGameCenter::FeedBackURL();
        ShareURL = optStr("share_url", Defines::VELA_GAME_SHARE_URL);
        originalStarNum = (*config)["originalStarNum"]->OptInt(originalStarNum);
        VideoRewardNum = (*config)["VideoRewardNum"]->OptInt(VideoRewardNum);
        startShowInterIndex = (*config)["startShowInterIndex"]->OptInt(startShowInterIndex);
        shareUrlStr = optStr("shareUrlStr", shareUrlStr);
        // Replaces the whole object, so a field may still hold a value from an earlier delivery
        // that ServerConfig no longer contains.
        ServerConfig = std::move(config);
    }
    if (OnChange) OnChange();
}

ClientConfig::JObjectPtr ClientConfig::ToJson() const {
    auto obj = std::make_shared<JObject>();
    // Writes the effective mode, so a TV build reports true even if its file said false.
    obj->Add("TVMode", TVMode);
    obj->Add("Log", Log);
    obj->Add("ShowFPS", ShowFPS);
    return obj;
}

}  // namespace VelaPlugin
