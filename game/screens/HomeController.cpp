/*
 * Handles the home screen's input and events on top of BaseController's start-up. The star
 * listener lives from OnEnable to OnDisable, and the star pool, target and finger are supplied
 * from outside by HomeScreen::Build. ContinuePosition, LevelNumber and TotalLevels are static, so
 * the screen can show progress without a controller instance.
 */
#include "game/screens/HomeController.h"

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/events/EventCenter.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/Node.h"
#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/level/LevelName.h"
#include "game/screens/SocialRegion.h"
#include "online/crypto/SecurePrefs.h"
#include "services/dialogs/Dialog.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/QuitGameDialog.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"
#include "services/utils/CUtils.h"

void HomeController::Start() {
    BaseController::Start();
    // The finger is built inactive, so a run that fails this test needs no hiding step.
    if (finger && GameStaticData::isFirstInGame() && !SecurePrefs::GetBool(kShowedKey, false))
        finger->SetActive(true);
}

void HomeController::OnEnable() {
    EventCenter::AddListener(EventDefine::HomeStarFly,
                             CallBack<engine::Vec3>(this, &HomeController::StarAnimHome));
}

void HomeController::OnDisable() {
    // Set on each disable, whether or not the finger was shown.
    SecurePrefs::SetBool(kShowedKey, true);
    // Removal names the same object and method that OnEnable registered, and is skipped when the
    // event has no entry.
    if (EventCenter::HasEntry(EventDefine::HomeStarFly))
        EventCenter::RemoveListener(EventDefine::HomeStarFly,
                                    CallBack<engine::Vec3>(this, &HomeController::StarAnimHome));
}

void HomeController::StarAnimHome(engine::Vec3 start) {
    if (starPool)
        starPool->Fly(GameStaticData::starNum, GameStaticData::animTime, start, starEndPos);
}

void HomeController::Update() {
    if (!engine().input().BackPressed()) return;
    // Without a dialog controller, or without a QuitGame dialog in it, Back quits at once.
    DialogController* dialogs = DialogController::instance;
    if (dialogs && dialogs->IsDialogShowing()) return;
    engine().input().TakeBack();
    // Asks first; its Yes quits, its No (or Back again) stays.
    if (dialogs && dialogs->baseDialogs[static_cast<size_t>(DialogType::QuitGame)])
        dialogs->ShowDialog(DialogType::QuitGame, DialogShow::REPLACE_CURRENT);
    else
        QuitGameDialog::Quit(engine());
}

void HomeController::OnClick(int index) {
    if (index == PLAY) {
        CUtils::LoadScene(kWorldMapScreen, false);
    } else if (index == FACEBOOK) {
        SocialRegion::OpenFacebookPage();
    }
    Dialog::PlayButton();
}

void HomeController::OnShareBtnClick() {
    using VelaPlugin::Client;
    Dialog::PlayButton();
    // The default link stands in when the client or its configuration does not exist yet.
    const std::string url = Client::Ins && Client::Ins->Config
                                ? Client::Ins->Config->shareUrlStr
                                : VelaPlugin::ClientConfig::DEFAULT_SHARE_URL_STR;
    engine::Log::Info("shareUrl:" + url);
    if (!Client::Ins || !Client::Ins->Native) return;
    // A NativeError from the plug-in becomes a warning in the log, so a failed share does not end
    // the game.
    try {
        Client::Ins->Native->Share(kShareText, "", url);
    } catch (const VelaPlugin::NativeError& e) {
        engine::Log::Warning(std::string("share: ") + e.what());
    }
}

void HomeController::ContinuePosition(int& w, int& s, int& l) {
    w = Prefs::unlockedWorld();
    s = Prefs::unlockedSubWorld();
    l = Prefs::unlockedLevel();
    // Once everything is solved the stored world lies past the last index. With 6 worlds of 5
    // sub-worlds and 18 levels in the last, for example, world 6 becomes position (5, 4, 17).
    if (w >= Const::NUM_WORLD) {
        w = Const::NUM_WORLD - 1;
        s = Const::NUM_SUBWORLD - 1;
        l = Brisk::Utils::GetNumLevels(w, s) - 1;
    }
}

int HomeController::LevelNumber(int w, int s, int l) {
    return LevelName::Number(w, s, l);
}

int HomeController::TotalLevels() {
    return LevelName::Total();
}
