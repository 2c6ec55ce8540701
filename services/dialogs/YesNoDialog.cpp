/*
 * Each answer runs its optional callback before the dialog starts closing.
 */
#include "services/dialogs/YesNoDialog.h"

void YesNoDialog::OnYesClick() {
    if (onYesClick) onYesClick();
    PlayButton();
    Close();
}

void YesNoDialog::OnNoClick() {
    if (onNoClick) onNoClick();
    PlayButton();
    Close();
}
