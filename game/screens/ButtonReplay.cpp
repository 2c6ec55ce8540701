/*
 * Reloads the current scene on a click, either directly or from the Yes of a dialog.
 */
#include "game/screens/ButtonReplay.h"

#include "services/dialogs/Dialog.h"
#include "services/dialogs/DialogController.h"
#include "services/utils/CUtils.h"
#include "ui/lang/Texts.h"

void ButtonReplay::Awake() {
    AddOnClick([this] { OnReplay(); });
}

void ButtonReplay::OnReplay() {
    Dialog::PlayButton();
    const bool fader = useScreenFader;
    // Captures a copy of the flag instead of the button, so the dialog's callback does not depend
    // on this object.
    auto reload = [fader] { CUtils::ReloadScene(fader); };
    if (!showConfirmDialog || !DialogController::instance) return reload();
    DialogController::instance->ShowYesNoDialog("", Texts::Get("play.replay_question"), reload,
                                                nullptr, DialogShow::STACK);
}
