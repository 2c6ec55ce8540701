/*
 * Runs `onRate` after the base handler has clicked and begun closing.
 */
#include "services/dialogs/RateDialog.h"

void RateDialog::OnYesClick() {
    YesNoDialog::OnYesClick();
    if (onRate) onRate();
}
