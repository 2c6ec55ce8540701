/*
 * Shows one fading text at a time. run_ holds the running sequence and is 0 when none runs; Show
 * and Start both go by it.
 */
#include "game/play/PlayMessage.h"

#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/Tween.h"

void PlayMessage::Awake() {
    instance = this;
}

void PlayMessage::Start() {
    // A Show that came before Start must stay visible.
    if (!run_) node()->SetActive(false);
}

void PlayMessage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayMessage::Show(const std::string& text) {
    if (label) label->text = text;
    // Otherwise the old sequence would hide the node in the middle of the new text's 2 s.
    if (run_) engine().scheduler().Cancel(run_);
    node()->SetActive(true);
    if (auto* g = node()->GetComponent<engine::AlphaGroup>()) g->alpha = 0;
    engine::Node* n = node();
    run_ = engine().scheduler().Run(
        engine::Sequence({engine::Tween::Fade(n, 1, kFadeIn), engine::Delay(kStay),
                          engine::Tween::Fade(n, 0, kFadeOut), engine::Call([this, n] {
                              run_ = 0;
                              n->SetActive(false);
                          })}),
        this);
}

bool PlayMessage::IsShowing() const {
    return node()->activeSelf();
}

std::string PlayMessage::CurrentText() const {
    return label ? label->text : std::string();
}
