#pragma once
// The play screen's pause menu.

#include "services/dialogs/Dialog.h"

class PauseDialog : public Dialog {
public:
    // Screens the menu leads to (game/scene/Scenes.h: scene 0 is the start
    // screen, the home screen comes after the play screen).
    static constexpr int kHomeScreen = 4;
    static constexpr int kLevelSelectScreen = 2;

    PauseDialog() { enableAd = enableEscape = true; }
    void OnContinue();
    void OnQuit();  // to the home screen
    void OnMenu();  // to the level select
    void OnShare();
    void OnHowToPlay();
};
