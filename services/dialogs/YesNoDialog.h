#pragma once
// A question with Yes and No buttons; each runs its callback, clicks and closes.

#include <functional>

#include "services/dialogs/Dialog.h"

class YesNoDialog : public Dialog {
public:
    std::function<void()> onYesClick;
    std::function<void()> onNoClick;

    YesNoDialog() { enableAd = enableEscape = true; }
    virtual void OnYesClick();
    virtual void OnNoClick();
};
