/*
 * Stacks the dialog layer of a screen from two full-size canvases, a translucent dimmer and the
 * dialog stack above it, then adds the toast. The general, settings and shop templates are all
 * installed on the one DialogController that is returned to the caller.
 */
#include "game/screens/ScreenDialogs.h"

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "game/scene/ScreenKit.h"
#include "services/audio/SettingsDialogTemplate.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/DialogOverlay.h"
#include "services/dialogs/DialogTemplates.h"
#include "services/shop/ShopDialogTemplate.h"
#include "services/utils/Toast.h"

namespace ScreenDialogs {

namespace {
// The dimmer sorts below the dialogs so that it darkens the screen but not an open dialog. Both
// stay under the fader's order of 1000.
constexpr int kOverlayOrder = 40;
constexpr int kDialogOrder = 50;
}  // namespace

DialogController* Install(engine::Node* root) {
    engine::Node* overlay = root->AddChild("DialogOverlay");
    overlay->StretchToParent();
    overlay->AddComponent<engine::Canvas>()->sortingOrder = kOverlayOrder;
    ScreenKit::Fill(overlay, {0.03f, 0.06f, 0.14f, 0.55f});
    engine::Node* dialogs = root->AddChild("Dialogs");
    dialogs->StretchToParent();
    dialogs->AddComponent<engine::Canvas>()->sortingOrder = kDialogOrder;
    auto* controller = dialogs->AddComponent<DialogController>();
    DialogTemplates::InstallGeneral(*controller);
    SettingsDialogTemplate::Install(*controller);
    ShopDialogTemplate::Install(*controller);
    overlay->AddComponent<DialogOverlay>();
    Toast::Create(root);
    return controller;
}

}  // namespace ScreenDialogs
