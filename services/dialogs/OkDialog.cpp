/*
 * Runs the optional callback while this dialog is still open, then closes it.
 */
#include "services/dialogs/OkDialog.h"

void OkDialog::OnOkClick() {
    PlayButton();
    if (onOkClick) onOkClick();
    PlayButton();
    Close();
}
