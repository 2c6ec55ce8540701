#pragma once
// The settings dialog: the sound and music toggles and a how-to-play
// button. The toggles are self-contained (they read and store their
// switches); the dialog wires the button at its start.

#include "services/dialogs/Dialog.h"

namespace engine {
class Button;
}

class SettingsDialog : public Dialog {
public:
    engine::Button* howToPlay = nullptr;

    SettingsDialog() { enableEscape = true; }
    void Start() override;
    void OnHowToPlay();
};
