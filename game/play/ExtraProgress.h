#pragma once
// A horizontal progress bar: `bar` is resized to current / target of its
// full width `maxWidth` (captured when the bar is made).

#include "engine/Behaviour.h"

class ExtraProgress : public engine::Behaviour {
public:
    float target = 0;
    engine::Node* bar = nullptr;
    float maxWidth = 0;

    void Awake() override;
    float current() const { return current_; }
    // Redraws the bar.
    void current(float value);
    // Width := clamp(current / target, 0, 1) x maxWidth; nothing when target is 0.
    void UpdateUI();

private:
    float current_ = 0;
};
