#pragma once
// A clickable control: put it on a node that has a raycast-target graphic.
// It shrinks slightly while pressed and runs its click handlers on release
// over itself while interactable.

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/PointerHandler.h"

namespace engine {

class Button : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    float pressedScale = 0.94f;

    void AddOnClick(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
    void ClearOnClick() { onClick_.clear(); }
    // Runs the handlers as a click would.
    void Click();

    void OnPointerDown(const PointerData&) override;
    void OnPointerUp(const PointerData&) override;
    void OnPointerClick(const PointerData&) override;
    void OnDisable() override;

private:
    void Release();
    std::vector<std::function<void()>> onClick_;
    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace engine
