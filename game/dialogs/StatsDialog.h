#pragma once
// The statistics page: levels won, words found, bonus words, hints used and
// the best daily streak, read from the store when the page opens. The back
// key closes it.

#include <vector>

#include "services/dialogs/Dialog.h"

class StatsDialog : public Dialog {
public:
    std::vector<engine::Text*> labels;
    std::vector<engine::Text*> values;

    StatsDialog() { enableEscape = true; }

    void Start() override;
};
