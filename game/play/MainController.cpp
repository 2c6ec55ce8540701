#include "game/play/MainController.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/GameState.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/play/GameSounds.h"
#include "game/play/StarPool.h"
#include "game/wheel/Pan.h"
#include "services/dialogs/DialogController.h"
#include "services/utils/Timer.h"

void MainController::Awake() {
    BaseController::Awake();
    instance = this;
}

void MainController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainController::Start() {
    BaseController::Start();
    world = GameState::currentWorld;
    subWorld = GameState::currentSubWorld;
    level = GameState::currentLevel;
    gameLevel = Brisk::Utils::Load(world, subWorld, level);
    if (!gameLevel) {
        for (engine::Node* n : playObjects)
            n->SetActive(false);
        if (loadErrorMessage) loadErrorMessage->SetActive(true);
        return;
    }
    if (loadErrorMessage) loadErrorMessage->SetActive(false);
    if (Pan::instance) Pan::instance->Load(*gameLevel);
    if (WordRegion::instance) WordRegion::instance->Load(*gameLevel);
    if (world == 0 && subWorld == 0 && level == 0)
        Timer::Schedule(this, kHowToPlayDelay, [] {
            if (DialogController::instance)
                DialogController::instance->ShowDialog(DialogType::HowtoPlay,
                                                       DialogShow::REPLACE_CURRENT);
        });
}

void MainController::Update() {
    if (!engine().input().BackPressed()) return;
    DialogController* dialogs = DialogController::instance;
    if (!dialogs || dialogs->IsDialogShowing()) return;
    dialogs->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
}

void MainController::OnComplete() {
    if (isGameComplete) return;
    isGameComplete = true;
    Timer::Schedule(this, kWinDelay, [] {
        if (DialogController::instance)
            DialogController::instance->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
        GameSounds::Play("Win", 1);
    });
}

void MainController::StarAnim(engine::Vec3 start) {
    if (starPool) starPool->Fly(kVideoStars, kVideoFlightSeconds, start, endPosTran);
}
