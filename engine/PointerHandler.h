#pragma once
// Implemented (next to Behaviour) by components that react to the pointer.
// The event system sends the press to the handler nearest to the hit
// graphic (the hit node or its closest ancestor with a handler); drags and
// the release then go to that same handler, and a click follows a release
// over the same handler.

#include "engine/Math.h"

namespace engine {

class Node;

struct PointerData {
    Vec2 position;       // reference space
    Vec2 pressPosition;  // where the press started
    Vec2 delta;          // movement since the previous event
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnDrag(const PointerData&) {}
    virtual void OnPointerUp(const PointerData&) {}
    virtual void OnPointerClick(const PointerData&) {}
};

}  // namespace engine
