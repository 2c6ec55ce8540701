#include "game/play/MainController.h"
#include "game/wheel/LineDrawer.h"

#include <memory>

#include "client/events/EventCenter.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/play/GameSounds.h"
#include "game/stats/GameStats.h"
#include "game/wheel/Pan.h"
#include "services/ads/AdController.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"
#include "services/utils/Timer.h"

void MainController::Awake() {
    BaseController::Awake();
    instance = this;
    ConnectVideoButton();
}

void MainController::ConnectVideoButton() {
    if (!videoButton || videoButton == connectedButton_) return;
    connectedButton_ = videoButton;
    videoButton->AddOnClick([this] {
        if (videoConnected_) OnMainVideoButtonClick();
    });
}

void MainController::OnDestroy() {
    if (instance == this) instance = nullptr;
    DailyPuzzle::End();
    EventCenter::Broadcast<>(EventDefine::OutGame);
}

void MainController::Start() {
    BaseController::Start();
    // The screen builder sets the button after creation.
    ConnectVideoButton();
    world = GameState::currentWorld;
    subWorld = GameState::currentSubWorld;
    level = GameState::currentLevel;
    gameLevel = Brisk::Utils::Load(world, subWorld, level);
    if (!gameLevel) {
        for (engine::Node* n : playObjects)
            n->SetActive(false);
        if (loadErrorMessage) loadErrorMessage->SetActive(true);
    } else {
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
    // The ads policy hears of every play screen, also one whose level is
    // missing (it sends OutGame when it goes all the same). The sub-world is
    // not passed.
    EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, world, GameState::currentLevel);
    EventCenter::Broadcast<>(EventDefine::InGame);
}

void MainController::Update() {
    DialogController* dialogs = DialogController::instance;
    // A screen turned from portrait to landscape or back gets the play
    // screen laid out for it (the level's progress is saved), unless a
    // dialog, a swipe or the end of the level is under way.
    const engine::Vec2 screen = engine().screenSize();
    if ((screen.x > screen.y) != landscapeLayout && !isGameComplete &&
        !(dialogs && dialogs->IsDialogShowing()) &&
        !(LineDrawer::instance && LineDrawer::instance->isDragging) &&
        !engine().input().PointerHeld()) {
        landscapeLayout = !landscapeLayout;  // once: the load comes at the frame's end
        engine().LoadScene(engine().activeSceneIndex());
        return;
    }
    if (!engine().input().BackPressed()) return;
    if (!dialogs || dialogs->IsDialogShowing()) return;
    dialogs->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
}

void MainController::OnComplete() {
    if (isGameComplete) return;
    isGameComplete = true;
    GameStats::AddLevelWon();
    if (DailyPuzzle::IsPlaying()) dailyWin = DailyPuzzle::RecordWin(DailyPuzzle::PlayingDay());
    Timer::Schedule(this, kWinDelay, [] {
        if (DialogController::instance)
            DialogController::instance->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
        GameSounds::Play("Win", 1);
    });
}

void MainController::OnMainVideoButtonClick() {
    std::weak_ptr<void> alive = LifeToken();
    AdController::ShowRewardedVideo(kVideoPlacement, [this, alive] {
        CurrencyController::CreditBalance(GameStaticData::videoReward);
        if (alive.expired()) return;  // the screen has gone: nothing to fly
        StarAnim(videoButton ? videoButton->node()->WorldPosition() : engine::Vec3{});
    });
}

void MainController::StarAnim(engine::Vec3 start) {
    if (starPool) starPool->Fly(kVideoStars, kVideoFlightSeconds, start, endPosTran);
}
