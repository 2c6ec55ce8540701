#include "services/dialogs/Dialog.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "services/dialogs/DialogController.h"
#include "services/utils/Timer.h"

void Dialog::PlayButton() {
    if (clickSound) clickSound();
}

void Dialog::Awake() {
    if (!anim) anim = node()->GetComponent<engine::Animator>();
}

void Dialog::Start() {
    completeHandle_ = onDialogCompleteClosed.Add([this] { OnDialogCompleteClosed(); });
}

void Dialog::Update() {
    if (!enableEscape || !BackForThisDialog()) return;
    Close();
}

bool Dialog::BackForThisDialog() {
    engine::Input& input = engine().input();
    if (!input.BackPressed()) return false;
    // Only the top-most dialog answers; a dialog left visible under
    // another one (OVER_CURRENT) does not.
    const DialogController* stack = DialogController::instance;
    if (stack && stack->current && stack->current != this) return false;
    input.TakeBack();
    return true;
}

bool Dialog::IsIdle() {
    info = anim ? anim->currentState() : "Idle";
    return info == "Idle";
}

void Dialog::Show() {
    node()->SetActive(true);
    if (!anim) {
        // Without an animator there is nothing to wait for: the dialog is
        // simply shown (and can be closed again).
        isShowing = true;
        onDialogOpened(this);
        return;
    }
    if (IsIdle()) {
        isShowing = true;
        anim->SetTrigger("show");
        onDialogOpened(this);
    }
}

void Dialog::Close() {
    if (!isShowing) return;
    isShowing = false;
    if (anim && IsIdle() && !hidingAnimation.empty()) {
        anim->SetTrigger("hide");
        Timer::Schedule(this, anim->ClipLength(hidingAnimation), [this] { DoClose(); });
    } else {
        DoClose();
    }
    onDialogClosed(this);
}

void Dialog::DoClose() {
    engine().Destroy(node());
    // The object goes at the end of this frame; listeners hear of it now.
    onDialogCompleteClosed();
}

void Dialog::Hide() {
    node()->SetActive(false);
    isShowing = false;
}

void Dialog::OnDialogCompleteClosed() {
    onDialogCompleteClosed.Remove(completeHandle_);
}
