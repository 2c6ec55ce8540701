/*
 * Hooks up a click handler that reads `dialogType` and `dialogShow` at press time, so both may
 * still change after Awake.
 */
#include "services/dialogs/ButtonOpenDialog.h"

#include "services/dialogs/DialogController.h"

void ButtonOpenDialog::Awake() {
    AddOnClick([this] {
        Dialog::PlayButton();
        if (DialogController::instance)
            DialogController::instance->ShowDialog(dialogType, dialogShow);
    });
}
