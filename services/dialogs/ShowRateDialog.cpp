/*
 * Checks the stored flag when Show() is called, but looks the controller up only when the timer
 * fires, so none is needed before then.
 */
#include "services/dialogs/ShowRateDialog.h"

#include "services/dialogs/DialogController.h"
#include "services/prefs/CPrefs.h"
#include "services/utils/Timer.h"

void ShowRateDialog::Show() {
    if (CPrefs::GetBool("rate_game", false)) return;
    Timer::Schedule(this, 0.3, [] {
        if (DialogController::instance)
            DialogController::instance->ShowDialog(DialogType::RateGame,
                                                   DialogShow::REPLACE_CURRENT);
    });
}
