#pragma once
// The play screen's controller: loads the level at the current position,
// builds the wheel and then the board, and runs the completion sequence
// once (the win dialog opens 1 s after the last line is found). A level
// that cannot be loaded leaves the wheel and board unbuilt and shows
// `loadErrorMessage` instead. It runs the common screen start-up; the very
// first level opens the how-to-play dialog half a second after the start,
// and the back key opens the pause dialog while no dialog shows.
//
// When it starts it tells the ads policy that a level begins
// (InGameWithArg with the world and the level, then InGame); when it is
// destroyed it sends OutGame. The video button asks for the rewarded video
// "shopDialog_star" and, when it was watched, credits
// GameStaticData::videoReward stars and flies 5 stars (1 s each) from the
// button to the balance display.
//
// A win counts for the statistics; in daily play it also marks the day
// solved and pays the streak (DailyPuzzle::RecordWin). Leaving the screen
// ends daily play, giving the current position back.

#include <optional>
#include <vector>

#include "engine/Context.h"
#include "engine/Math.h"
#include "game/daily/DailyPuzzle.h"
#include "game/level/GameLevel.h"
#include "game/screens/BaseController.h"

class StarPool;

namespace engine {
class Button;
}

class MainController : public BaseController {
public:
    static constexpr double kWinDelay = 1.0;
    static constexpr double kHowToPlayDelay = 0.5;
    // The play screen's reward flight: stars and seconds per star.
    static constexpr int kVideoStars = 5;
    static constexpr double kVideoFlightSeconds = 1.0;
    static constexpr const char* kVideoPlacement = "shopDialog_star";

    MainController() { sceneName = "Play"; }

    static constexpr engine::InstancePtr<MainController> instance{};

    int world = 0, subWorld = 0, level = 0;
    std::optional<GameLevel> gameLevel;
    // The layout the screen was built in (PlayScreen); a turned screen
    // reloads the play screen in the other one.
    bool landscapeLayout = false;
    bool isGameComplete = false;
    engine::Button* videoButton = nullptr;
    StarPool* starPool = nullptr;
    engine::Node* endPosTran = nullptr;
    // Shown when the level cannot be loaded; `playObjects` are hidden then.
    engine::Node* loadErrorMessage = nullptr;
    std::vector<engine::Node*> playObjects;
    // What winning the daily puzzle paid (daily play only).
    std::optional<DailyPuzzle::Win> dailyWin;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override { videoConnected_ = true; }
    void OnDisable() override { videoConnected_ = false; }
    void OnDestroy() override;

    void OnComplete();
    void OnMainVideoButtonClick();
    // The reward flight from `start` to the balance display.
    void StarAnim(engine::Vec3 start);

private:
    void ConnectVideoButton();
    // The video button's handler runs only while this is true (connected
    // while the controller is enabled).
    bool videoConnected_ = false;
    engine::Button* connectedButton_ = nullptr;
};
