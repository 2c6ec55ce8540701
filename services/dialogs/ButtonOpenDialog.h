#pragma once
// A button that opens a dialog: click sound, then ShowDialog(type, option).

#include "engine/Button.h"
#include "services/dialogs/DialogType.h"

class ButtonOpenDialog : public engine::Button {
public:
    DialogType dialogType = DialogType::Ok;
    DialogShow dialogShow = DialogShow::DONT_SHOW_IF_OTHERS_SHOWING;

    void Awake() override;
};
