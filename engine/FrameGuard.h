#pragma once
// A frame goes on when one object's code throws. Every call the engine makes
// into game code (lifecycle hooks, updates, scheduled actions, pointer
// handlers, drawing) runs through Guarded: an exception is caught, logged
// with the owning node's path, and counted against the component. The first
// failure is forgiven; after the second the component is failed() and the
// engine leaves it alone (no updates, no drawing, no pointer events), while
// everything else keeps running.
//
//   [Frame] Update failed in Scene/Play/Wheel: <what()>
//   [Frame] Scene/Play/Wheel disabled after a second failure

#include <exception>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// Logs one failure of `owner`'s code (owner may be null: code owned by no
// component) and counts it; true when the owner has now failed twice.
bool NoteFailure(const Component* owner, std::string_view what, std::string_view message) noexcept;

// Runs f(); true when it returned normally.
template <typename F>
bool Guarded(const Component* owner, std::string_view what, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        NoteFailure(owner, what, e.what());
    } catch (...) {
        NoteFailure(owner, what, "an exception of unknown type");
    }
    return false;
}

}  // namespace engine
