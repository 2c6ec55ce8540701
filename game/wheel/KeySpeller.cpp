/*
 * Routes key presses to the wheel's LineDrawer and to two buttons. It is registered as a key sink
 * while enabled, and OnKey's result tells the caller whether the press was used; false leaves it
 * to others.
 */
#include "game/wheel/KeySpeller.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/wheel/LineDrawer.h"
#include "services/dialogs/DialogController.h"

namespace {

bool Usable(engine::Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable;
}

}  // namespace

void KeySpeller::OnEnable() {
    engine().focus().AddSink(this);
}

void KeySpeller::OnDisable() {
    engine().focus().RemoveSink(this);
}

bool KeySpeller::OnKey(const engine::KeyEvent& key) {
    using engine::Key;
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) return false;
    // A card of the device (an advert, a payment) is over the game.
    if (engine().input().BackCaptured()) return false;
    LineDrawer* line = LineDrawer::instance;
    if (!line || !line->isActiveAndEnabled()) return false;
    switch (key.key) {
        // A typed letter counts as used even when KeyType finds no free slot for it.
        case Key::Letter: line->KeyType(key.letter); return true;
        case Key::Enter: return line->KeySubmit();
        case Key::Backspace:
        case Key::Back: return line->KeyRemoveLast();
        case Key::Escape: return line->KeyClear();
        case Key::Space:
            // Tested before the word is dropped, so a missing or disabled button leaves the chain
            // as it was.
            if (!Usable(shuffleButton)) return false;
            line->KeyClear();
            shuffleButton->Click();
            return true;
        case Key::Start:
            if (!Usable(pauseButton)) return false;
            line->KeyClear();
            pauseButton->Click();
            return true;
        default: return false;
    }
}
