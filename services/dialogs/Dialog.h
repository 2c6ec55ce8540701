#pragma once
// Base of every pop-up window. A dialog is made inactive from its template,
// shown (its animator plays "show"), possibly hidden under another dialog and
// shown again, then closed: the animator plays "hide" and the dialog object
// is destroyed when the hide clip has ended. With `enableEscape` the back
// key closes it while it is the top-most dialog (the press is then taken,
// so nothing underneath answers it too).

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Signal.h"
#include "services/dialogs/DialogType.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class Dialog : public engine::Behaviour {
public:
    engine::Animator* anim = nullptr;
    std::string hidingAnimation;  // animator state of the hide clip; empty = none
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
    engine::Signal<Dialog*> onDialogOpened;
    engine::Signal<Dialog*> onDialogClosed;
    engine::Signal<> onDialogCompleteClosed;
    engine::Signal<Dialog*> onButtonCloseClicked;
    DialogType dialogType = DialogType::Ok;
    bool enableAd = false;
    bool enableEscape = false;
    std::string info;  // last sampled animator state
    bool isShowing = false;

    // Plays the button click sound; the audio layer installs the player.
    static void PlayButton();
    static constexpr engine::ContextValue<std::function<void()>> clickSound{};

    void Awake() override;
    void Start() override;
    void Update() override;

    virtual void Show();
    virtual void Close();
    virtual void OnDialogCompleteClosed();
    void DoClose();
    void Hide();
    bool IsIdle();
    bool IsShowing() const { return isShowing; }

protected:
    // Whether a back press of this frame is this dialog's (it is the
    // top-most one); the press is taken when it is.
    bool BackForThisDialog();

private:
    engine::Signal<>::Handle completeHandle_ = 0;
};
