#include "engine/Button.h"

#include "engine/Node.h"

namespace engine {

void Button::Click() {
    // A handler may change the list (or destroy us at frame end): iterate a copy.
    auto handlers = onClick_;
    for (auto& fn : handlers)
        fn();
}

void Button::OnPointerDown(const PointerData&) {
    if (!interactable) return;
    pressed_ = true;
    restScale_ = node()->LocalScale();
    node()->SetLocalScale(restScale_ * pressedScale);
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    node()->SetLocalScale(restScale_);
}

void Button::OnPointerUp(const PointerData&) {
    Release();
}

void Button::OnPointerClick(const PointerData&) {
    if (interactable) Click();
}

void Button::OnDisable() {
    Release();
}

}  // namespace engine
