#pragma once
// A navigation button: a press, or its key while no dialog shows, loads
// screen `sceneIndex`, through the screen fader when `useScreenFader` is
// set. The only key is the back key (`useBackKey`).

#include "engine/Button.h"

class ButtonGotoScene : public engine::Button {
public:
    int sceneIndex = 0;
    bool useScreenFader = true;
    bool useBackKey = false;

    void Awake() override;
    void Update() override;
    void Go();
};
