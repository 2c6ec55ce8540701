#pragma once
// Marks a node as a focus target of the remote / keyboard / gamepad focus
// navigation (engine/FocusNavigator.h), or refines one: every interactable
// Button is a target by itself, and a Focusable on the same node only adds
// what the navigator cannot guess (that it is the screen's natural target).
//
// A Focusable on a node without a Button is a target of its own: OK runs
// `onActivate`, and the element counts as reachable (not covered by a
// dialog) while a pointer press at its centre would hit `hitArea` or one of
// its descendants (default: its own node). `size` gives the marked box for
// nodes without a rectangle, in the node's local units.

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class Focusable : public Behaviour {
public:
    // The element a screen or dialog opens with focus on.
    bool preferred = false;
    std::function<void()> onActivate;
    Node* hitArea = nullptr;
    Vec2 size{0, 0};
};

}  // namespace engine
