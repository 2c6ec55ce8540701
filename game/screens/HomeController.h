#pragma once
// The home screen's controller. Play (PLAY) opens the world map, which
// starts its own music; the social button (FACEBOOK) opens the game's page
// (SocialRegion; a QR code in TV mode); the share button shares the game's
// text and link through the device plug-in. During the first run the
// pointing finger shows until the screen has been left once ("isShowed").
// The back key, while no dialog shows, asks whether to quit (QuitGame
// dialog); only its Yes ends the app.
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
    static constexpr const char* kShareText =
        "This game is awesome, let's play together\uFF01\uFF01";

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
    // Shares kShareText with the configuration's shareUrlStr (logged as
    // "shareUrl:" + link); nothing but the log without a client.
    void OnShareBtnClick();

    // The position Play continues at: the unlocked one, or the very last
    // level once every world is done.
    static void ContinuePosition(int& world, int& subWorld, int& level);
    // 1-based number of (world, subWorld, level) among all levels.
    static int LevelNumber(int world, int subWorld, int level);
    static int TotalLevels();
};
