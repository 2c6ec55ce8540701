#include "game/screens/HomeController.h"

#include "client/events/EventCenter.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/GameState.h"
#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/level/GameStaticData.h"
#include "game/level/LevelName.h"
#include "game/play/StarPool.h"
#include "game/screens/SocialRegion.h"
#include "services/dialogs/Dialog.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/Prefs.h"
#include "services/prefs/SecurePrefs.h"
#include "services/utils/CUtils.h"

void HomeController::Start() {
    BaseController::Start();
    if (finger && GameStaticData::isFirstInGame() && !SecurePrefs::GetBool(kShowedKey, false))
        finger->SetActive(true);
}

void HomeController::OnEnable() {
    EventCenter::AddListener(EventDefine::HomeStarFly,
                             CallBack<engine::Vec3>(this, &HomeController::StarAnimHome));
}

void HomeController::OnDisable() {
    SecurePrefs::SetBool(kShowedKey, true);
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
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) return;
    engine().RequestQuit();
}

void HomeController::OnClick(int index) {
    if (index == PLAY) {
        CUtils::LoadScene(kWorldMapScreen, false);
    } else if (index == FACEBOOK) {
        SocialRegion::OpenFacebookPage();
    }
    Dialog::PlayButton();
}

void HomeController::OnContinueClick() {
    ContinuePosition(GameState::currentWorld, GameState::currentSubWorld, GameState::currentLevel);
    CUtils::LoadScene(kPlayScreen, false);
    Dialog::PlayButton();
}

void HomeController::ContinuePosition(int& w, int& s, int& l) {
    w = Prefs::unlockedWorld();
    s = Prefs::unlockedSubWorld();
    l = Prefs::unlockedLevel();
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
