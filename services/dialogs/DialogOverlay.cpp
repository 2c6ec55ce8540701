/*
 * Follows the controller's stack-wide signals, not single dialogs. The controller must have set
 * its instance before Start runs, or nothing is subscribed.
 */
#include "services/dialogs/DialogOverlay.h"

#include "engine/Graphic.h"
#include "engine/Node.h"
#include "services/dialogs/DialogController.h"

void DialogOverlay::Start() {
    SetShown(false);
    if (auto* c = DialogController::instance.get()) {
        opened_ = c->onDialogsOpened.Add([this] { SetShown(true); });
        closed_ = c->onDialogsClosed.Add([this] { SetShown(false); });
    }
}

void DialogOverlay::OnDestroy() {
    // At teardown the controller may already have cleared its instance; then there is nothing to
    // unsubscribe from.
    if (auto* c = DialogController::instance.get()) {
        c->onDialogsOpened.Remove(opened_);
        c->onDialogsClosed.Remove(closed_);
    }
}

void DialogOverlay::SetShown(bool on) {
    // Only the look goes; the behaviour stays active to hear the next show.
    if (auto* g = node()->GetComponent<engine::Graphic>()) {
        g->visible = on;
        g->raycastTarget = on;
    }
}
