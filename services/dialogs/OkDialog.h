#pragma once
// A message with one OK button.

#include <functional>

#include "services/dialogs/Dialog.h"

class OkDialog : public Dialog {
public:
    std::function<void()> onOkClick;

    OkDialog() { enableAd = enableEscape = true; }
    virtual void OnOkClick();
};
