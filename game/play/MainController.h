#pragma once
// The play screen's controller: loads the level at the current position,
// builds the wheel and then the board, and runs the completion sequence
// once (the win dialog opens 1 s after the last line is found). A level
// that cannot be loaded leaves the wheel and board unbuilt and shows
// `loadErrorMessage` instead. It runs the common screen start-up; the very
// first level opens the how-to-play dialog half a second after the start,
// and the back key opens the pause dialog while no dialog shows.

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "game/level/GameLevel.h"
#include "game/screens/BaseController.h"

class StarPool;

class MainController : public BaseController {
public:
    static constexpr double kWinDelay = 1.0;
    static constexpr double kHowToPlayDelay = 0.5;
    // The play screen's reward flight: stars and seconds per star.
    static constexpr int kVideoStars = 5;
    static constexpr double kVideoFlightSeconds = 1.0;

    MainController() { sceneName = "Play"; }

    static inline MainController* instance = nullptr;

    int world = 0, subWorld = 0, level = 0;
    std::optional<GameLevel> gameLevel;
    bool isGameComplete = false;
    StarPool* starPool = nullptr;
    engine::Node* endPosTran = nullptr;
    // Shown when the level cannot be loaded; `playObjects` are hidden then.
    engine::Node* loadErrorMessage = nullptr;
    std::vector<engine::Node*> playObjects;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnComplete();
    // The reward flight from `start` to the balance display.
    void StarAnim(engine::Vec3 start);
};
