/*
 * Sends a click and the back key through the same Go, which loads the chosen scene.
 */
#include "game/screens/ButtonGotoScene.h"

#include "engine/Engine.h"
#include "services/dialogs/Dialog.h"
#include "services/dialogs/DialogController.h"
#include "services/utils/CUtils.h"

void ButtonGotoScene::Awake() {
    AddOnClick([this] { Go(); });
}

void ButtonGotoScene::Update() {
    if (!useBackKey || !engine().input().BackPressed()) return;
    // Returns before TakeBack, so a press made during a dialog is not taken here.
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) return;
    engine().input().TakeBack();
    Go();
}

void ButtonGotoScene::Go() {
    Dialog::PlayButton();
    CUtils::LoadScene(sceneIndex, useScreenFader);
}
