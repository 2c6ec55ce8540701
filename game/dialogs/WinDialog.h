#pragma once
// The panel shown when a level is complete. Opening it runs the advance
// rule (CheckUnlock) at once and plays the title 0.35 s later. "Next" goes
// on to the following level, or to the world map after the last level of a
// sub-world; "Menu" goes to the level select, or likewise the world map.
// The back key, while this is the top-most dialog, does what Menu does:
// the level is won, so closing the panel leaves the finished board.

#include <string>

#include "services/dialogs/Dialog.h"

namespace engine {
class Animator;
}

class WinDialog : public Dialog {
public:
    static constexpr double kTitleDelay = 0.35;
    static constexpr int kWorldMapScreen = 1;
    static constexpr int kLevelSelectScreen = 2;
    static constexpr int kPlayScreen = 3;
    static constexpr int kHomeScreen = 4;

    engine::Animator* titleAnim = nullptr;
    int numLevels = 0;
    bool isLastLevel = false;
    int subWorld = 0;
    int level = 0;
    // Names the level just won (look).
    engine::Text* levelText = nullptr;
    // A daily puzzle was won: no advance, both buttons go home.
    bool daily = false;
    // "Daily · Dec 25 solved", and on a second line the streak and the
    // stars a payment brought.
    static std::string DailyText();

    void Start() override;
    void Update() override;
    void ShowTitle();
    // Moves the current position one level on (the next sub-world after a
    // sub-world's last level, the next world after a world's last
    // sub-world) and, when the level won was the unlocked one, the unlocked
    // position with it.
    void CheckUnlock();
    void NextClick();
    void MenuClick();
    void LeaderboardClick();
};
