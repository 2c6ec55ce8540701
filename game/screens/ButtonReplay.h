#pragma once
// Replays the screen that is showing. Without confirmation it reloads the
// screen at once (through the fader when `useScreenFader` is set); with
// `showConfirmDialog` it asks first in a yes/no dialog stacked over the
// current one, whose Yes reloads.

#include "engine/Button.h"

class ButtonReplay : public engine::Button {
public:
    static constexpr const char* kMessage = "Do you want to replay the game ?";

    bool showConfirmDialog = true;
    bool useScreenFader = true;

    void Awake() override;
    void OnReplay();
};
