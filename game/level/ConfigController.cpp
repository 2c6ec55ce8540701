/*
 * Gives the rest of the game one configuration to read, whether or not a controller is alive.
 * Awake publishes the instance and lays stored members over the authored values.
 */
#include "game/level/ConfigController.h"

#include "json/JObject.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

const GameConfig& ConfigController::Config() {
    static const GameConfig authored = GameConfig::Authored();
    return instance ? instance->config : authored;
}

void ConfigController::Awake() {
    instance = this;
    if (!CPrefs::HasKey(Prefs::KEY_GAME_CONFIG)) return;
    // The stored text is plain, so the cipher must be off for this read and back on before other
    // CPrefs calls.
    CPrefs::useRijndael(false);
    std::string text = CPrefs::GetString(Prefs::KEY_GAME_CONFIG);
    CPrefs::useRijndael(true);
    if (auto stored = VelaPlugin::Data::Json::JObject::OptParse(text, nullptr))
        config.Apply(*stored);
}

void ConfigController::OnDestroy() {
    if (instance == this) instance = nullptr;
}
