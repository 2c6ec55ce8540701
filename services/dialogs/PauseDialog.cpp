/*
 * Handles the pause menu's buttons; the two that leave the play screen request the new scene
 * before closing the menu.
 */
#include "services/dialogs/PauseDialog.h"

#include "services/dialogs/DialogController.h"
#include "services/utils/CUtils.h"

void PauseDialog::OnContinue() {
    PlayButton();
    Close();
}

void PauseDialog::OnQuit() {
    CUtils::LoadScene(kHomeScreen, true);
    PlayButton();
    Close();
}

void PauseDialog::OnMenu() {
    CUtils::LoadScene(kLevelSelectScreen, true);
    PlayButton();
    Close();
}

void PauseDialog::OnShare() {
    PlayButton();
    Close();
}

void PauseDialog::OnHowToPlay() {
    PlayButton();
    // Close() is not called here: REPLACE_CURRENT closes this menu if it is the current dialog.
    if (DialogController::instance)
        DialogController::instance->ShowDialog(DialogType::HowtoPlay, DialogShow::REPLACE_CURRENT);
}
