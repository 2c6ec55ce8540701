#pragma once
// The play screen's keys: while no dialog shows, typed letters spell from
// the wheel (a letter that is not free there shakes the preview), Enter
// submits, Backspace and a remote's Back un-join the last letter, Escape
// drops the word, Space shuffles and a gamepad's Start pauses. With no word
// being spelled, Enter, Backspace, Escape and Back are left to the focus
// navigator (OK on the focused target, the back press). OK on a focused
// wheel letter is the letter's own focus action (Pan), not this sink's.

#include "engine/Behaviour.h"
#include "engine/FocusNavigator.h"

namespace engine {
class Button;
}

class KeySpeller : public engine::Behaviour, public engine::KeySink {
public:
    engine::Button* shuffleButton = nullptr;
    engine::Button* pauseButton = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    bool OnKey(const engine::KeyEvent& key) override;
};
