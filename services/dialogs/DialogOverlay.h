#pragma once
// The full-screen dimming behind dialogs: shown while any dialog is open.
// It also swallows pointer presses meant for the screen underneath.

#include "engine/Behaviour.h"
#include "engine/PointerHandler.h"

class DialogOverlay : public engine::Behaviour, public engine::PointerHandler {
public:
    void Start() override;
    void OnDestroy() override;
    void SetShown(bool on);

private:
    int opened_ = 0, closed_ = 0;
};
