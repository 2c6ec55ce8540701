#pragma once
// ClientConfig: the settings that decide how this build behaves, merged
// from three sources that arrive at different times:
//   1. the packaged, DES-encrypted "Config.json" (build settings), read by
//      Load when the client object is created;
//   2. the native configuration of the plug-in's init answer
//      (SetNativeConfig);
//   3. the game-center server configuration (OnConfigInited), first the
//      cached copy, then every fresh one; Set subscribes to it.
// Each source owns its keys; a later delivery of one source overwrites
// only the keys it carries, except the fields whose absence re-applies a
// default (see the field comments). Instances are shared: the server
// subscription keeps the object alive for the rest of the process, as a
// replaced client's configuration keeps receiving deliveries.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/config/IBuildConfig.h"
#include "engine/Context.h"
#include "json/IToJson.h"
#include "json/JObject.h"

namespace VelaPlugin {

class ClientConfig : public IBuildConfig,
                     public Data::Json::IToJson,
                     public std::enable_shared_from_this<ClientConfig> {
public:
    using JObjectPtr = Data::Json::JObjectPtr;

    // The packaged file and where its text is looked up.
    static constexpr const char* FILE_NAME = "Config.json";

    // A configuration with the initial values and no source applied.
    static std::shared_ptr<ClientConfig> Create();
    // Create, then read "Config.json" through the patch-aware resource
    // loader, decrypt it with the default DES record and Set it. Throws
    // ClientConfigError when the file is missing or does not decrypt.
    static std::shared_ptr<ClientConfig> Load();
    // Decrypts and parses the text of a packaged file: a JSON object, or an
    // empty one for plaintext that is not an object. Throws
    // ClientConfigError naming `origin` when the text does not decrypt.
    static JObjectPtr Decode(const std::string& cipherText, const std::string& origin);

    // Build settings; then subscribes to the server configuration.
    void Set(JObjectPtr data) override;
    // Native configuration; null does nothing.
    void SetNativeConfig(JObjectPtr config);
    // Server configuration (null allowed); then OnChange.
    void OnConfigInited(JObjectPtr config);
    // {"TVMode", "Log", "ShowFPS"}.
    JObjectPtr ToJson() const override;

    // Build settings: absent keys give "" / 0 / false.
    std::string Version;
    int32_t VersionCode = 0;
    bool TVMode = false;
    // Set by the program for the TV build: TVMode is on whatever the
    // packaged file says.
    static constexpr engine::ContextValue<bool> TVBuild{};
    bool Log = false;
    bool ShowFPS = false;

    // Native configuration: absent "TypeName" keeps the current value, the
    // other absent keys give false / "".
    std::string TypeName = "test";
    bool CanAutoLogin = false;
    bool SupportPay = false;
    bool SupportQuit = false;
    bool SupportReview = false;
    bool UseTarn = false;
    std::string TarnAppID;
    bool IsZazudade = false;
    JObjectPtr NativeConfig;

    // Server configuration: absent keys keep the current value, except
    // "share_url", whose absence gives Defines::VELA_GAME_SHARE_URL.
    bool SupportIAP = false;
    bool SupportFeedback = true;
    bool SupportUserCenter = true;
    bool SupportCDKey = false;
    bool SupportQRCode = false;
    bool SupportShare = true;
    bool SupportLeaderboard = false;
    std::string ShareURL;
    int32_t originalStarNum = 20;
    int32_t VideoRewardNum = 10;
    int32_t startShowInterIndex = 3;
    std::string shareUrlStr = DEFAULT_SHARE_URL_STR;
    std::string CheckUpdateURL;
    std::string FeedbackURL;
    JObjectPtr ServerConfig;

    // Runs after every server delivery, also a null one.
    std::function<void()> OnChange;

    // Build-time default of shareUrlStr.
    static constexpr const char* DEFAULT_SHARE_URL_STR = "";

protected:
    ClientConfig();

private:
    bool subscribed_ = false;
};

}  // namespace VelaPlugin
