#pragma once
// "Rate the game?" (the store's review flow is opened by the client layer
// through `onRate`).

#include <functional>

#include "services/dialogs/YesNoDialog.h"

class RateDialog : public YesNoDialog {
public:
    static inline std::function<void()> onRate;
    void OnYesClick() override;
};
