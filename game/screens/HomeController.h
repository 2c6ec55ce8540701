#pragma once
// The home screen's controller. Play continues at the furthest level
// reached (straight to the play screen); the worlds button (PLAY) opens the
// world map; the social button (FACEBOOK) opens the game's page. During the
// first run the pointing finger shows until the screen has been left once
// ("isShowed"). The back key, while no dialog shows, ends the app.
//
// While the screen shows it listens for HomeStarFly (sent by the free-stars
// button with its position when a video has paid) and flies
// GameStaticData::starNum stars, animTime seconds each, from there to
// `starEndPos` (the balance display).

#include <functional>

#include "engine/Math.h"
#include "game/screens/BaseController.h"

namespace engine {
class Node;
}

class StarPool;

class HomeController : public BaseController {
public:
    HomeController() { sceneName = "Home"; }

    static constexpr int PLAY = 0;
    static constexpr int FACEBOOK = 1;
    static constexpr int kWorldMapScreen = 1;
    static constexpr int kPlayScreen = 3;
    static constexpr const char* kShowedKey = "isShowed";

    engine::Node* finger = nullptr;
    // The star flight: the pool of star icons (made by `starObj`) and the target.
    StarPool* starPool = nullptr;
    std::function<engine::Node*(engine::Node* parent)> starObj;
    engine::Node* starEndPos = nullptr;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // The reward flight from `start` (world position) to `starEndPos`.
    void StarAnimHome(engine::Vec3 start);

    void OnClick(int index);
    // Sets the current position to the furthest level and opens it.
    void OnContinueClick();

    // The position Play continues at: the unlocked one, or the very last
    // level once every world is done.
    static void ContinuePosition(int& world, int& subWorld, int& level);
    // 1-based number of (world, subWorld, level) among all levels.
    static int LevelNumber(int world, int subWorld, int level);
    static int TotalLevels();
};
