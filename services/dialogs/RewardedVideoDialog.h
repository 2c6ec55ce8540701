#pragma once
// Tells how many stars a watched video paid. Back closes it like Claim.

#include "services/dialogs/Dialog.h"

class RewardedVideoDialog : public Dialog {
public:
    RewardedVideoDialog() { enableEscape = true; }

    engine::Text* amountText = nullptr;
    engine::Text* messageText = nullptr;

    // The amount, and the message text used as a pattern with {0} = amount.
    void SetAmount(int amount);
    void Claim();
};
