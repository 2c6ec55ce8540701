#pragma once
// The play screen's pause button: opens the pause dialog, replacing any other.

#include "services/dialogs/ButtonOpenDialog.h"

class ButtonPause : public ButtonOpenDialog {
public:
    ButtonPause() {
        dialogType = DialogType::Pause;
        dialogShow = DialogShow::REPLACE_CURRENT;
    }
};
