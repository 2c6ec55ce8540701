/*
 * Turns the frame's pointer events into press, drag, release and click calls on one captured
 * handler. A press hit-tests the draw list from its last item back, climbs from the hit node to a
 * handler and stores it with its owner and life token. Moves and the release then go to that
 * handler wherever the pointer is, as long as its token lives and its owner has not failed.
 */
#include "engine/EventSystem.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/FrameGuard.h"
#include "engine/Graphic.h"
#include "engine/SceneRenderer.h"

namespace engine {
namespace {

// Climbs from the hit node, so a press on a button's label reaches the button. A disabled
// Behaviour is passed over and the climb goes on; a handler that is no Behaviour counts as
// enabled.
PointerHandler* FindHandler(Node* n, Node** where) {
    for (; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (h && (!b || b->isActiveAndEnabled())) {
                if (where) *where = n;
                return h;
            }
        }
    }
    return nullptr;
}

}  // namespace

Node* EventSystem::Raycast(Vec2 position) const {
    std::vector<DrawItem> items;
    SceneRenderer::Collect(engine_, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || it->blocked || !it->interactable) continue;
        Node* n = it->graphic->node();
        // Testing in the node's own space keeps hits exact for rotated or scaled nodes.
        Vec2 local = it->world.Inverse().Apply(position);
        if (n->Rect().Contains(local)) return n;
    }
    return nullptr;
}

PointerHandler* EventSystem::HandlerAt(Vec2 position, Node** handlerNode) const {
    Node* hit = Raycast(position);
    return hit ? FindHandler(hit, handlerNode) : nullptr;
}

void EventSystem::Process(const Input& input) {
    for (const PointerEvent& e : input.Events()) {
        // Worked out anew for each event, as an earlier handler call may have destroyed the
        // pressed one. It must be tested before Failed(), which dereferences the owner.
        bool alive = pressed_ && !pressedAlive_.expired();
        data_.delta = e.position - data_.position;
        data_.position = e.position;
        switch (e.phase) {
            case PointerPhase::Down: {
                data_.pressPosition = e.position;
                // A new press starts a gesture, so the jump from the last position is no drag.
                data_.delta = {};
                pressed_ = nullptr;
                pressedOwner_ = nullptr;
                if (!enabled) break;
                Node* where = nullptr;
                if (PointerHandler* h = HandlerAt(e.position, &where)) {
                    auto* comp = dynamic_cast<Component*>(h);
                    if (comp && comp->failed()) break;
                    pressed_ = h;
                    pressedOwner_ = comp;
                    pressedAlive_ = comp ? comp->LifeToken() : where->LifeToken();
                    Guarded(comp, "OnPointerDown", [&] { h->OnPointerDown(data_); });
                }
                break;
            }
            case PointerPhase::Move:
                if (alive && !Failed())
                    Guarded(pressedOwner_, "OnDrag", [&] { pressed_->OnDrag(data_); });
                break;
            case PointerPhase::Up:
                if (alive && !Failed()) {
                    PointerHandler* h = pressed_;
                    const Component* owner = pressedOwner_;
                    pressed_ = nullptr;
                    Guarded(owner, "OnPointerUp", [&] { h->OnPointerUp(data_); });
                    // OnPointerUp may have destroyed or covered the handler, so both are checked
                    // again before the click.
                    if (!pressedAlive_.expired() && HandlerAt(e.position) == h &&
                        !(owner && owner->failed()))
                        Guarded(owner, "OnPointerClick", [&] { h->OnPointerClick(data_); });
                }
                pressed_ = nullptr;
                pressedOwner_ = nullptr;
                break;
        }
    }
}

// The pressed handler's component failed while the pointer was down.
bool EventSystem::Failed() const {
    return pressedOwner_ && pressedOwner_->failed();
}

}  // namespace engine
