#pragma once
// Dispatches the frame's pointer events to PointerHandler components found
// by hit-testing the visible raycast-target graphics from the top down.

#include <memory>

#include "engine/Input.h"
#include "engine/PointerHandler.h"

namespace engine {

class Component;
class Engine;
class Node;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}
    void Process(const Input& input);
    // The top-most raycast-target graphic's node under `position`, if any.
    Node* Raycast(Vec2 position) const;
    // The handler that would receive a press at `position`.
    PointerHandler* HandlerAt(Vec2 position, Node** handlerNode = nullptr) const;
    // While false, presses are ignored (a full-screen overlay owns input).
    bool enabled = true;

private:
    Engine& engine_;
    bool Failed() const;
    PointerHandler* pressed_ = nullptr;
    const Component* pressedOwner_ = nullptr;  // null for a handler that is no component
    std::weak_ptr<void> pressedAlive_;
    PointerData data_;
};

}  // namespace engine
