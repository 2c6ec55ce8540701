#pragma once
// Tells how many stars a watched video paid.

#include "services/dialogs/Dialog.h"

class RewardedVideoDialog : public Dialog {
public:
    engine::Text* amountText = nullptr;
    engine::Text* messageText = nullptr;

    // The amount, and the message text used as a pattern with {0} = amount.
    void SetAmount(int amount);
    void Claim();
};
