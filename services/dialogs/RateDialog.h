#pragma once
// "Rate the game?" (the store's review flow is opened by the client layer
// through `onRate`).

#include <functional>

#include "engine/Context.h"
#include "services/dialogs/YesNoDialog.h"

class RateDialog : public YesNoDialog {
public:
    static constexpr engine::ContextValue<std::function<void()>> onRate{};
    void OnYesClick() override;
};
