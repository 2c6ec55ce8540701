#pragma once
// The home screen's controller. Play continues at the furthest level
// reached (straight to the play screen); the worlds button (PLAY) opens the
// world map; the social button (FACEBOOK) opens the game's page. During the
// first run the pointing finger shows until the screen has been left once
// ("isShowed"). The back key, while no dialog shows, ends the app.

#include "game/screens/BaseController.h"

namespace engine {
class Node;
}

class HomeController : public BaseController {
public:
    HomeController() { sceneName = "Home"; }

    static constexpr int PLAY = 0;
    static constexpr int FACEBOOK = 1;
    static constexpr int kWorldMapScreen = 1;
    static constexpr int kPlayScreen = 3;
    static constexpr const char* kShowedKey = "isShowed";

    engine::Node* finger = nullptr;

    void Start() override;
    void Update() override;
    void OnDisable() override;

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
