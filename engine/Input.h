#pragma once
// Pointer and back-key input. Platform code (or a test) queues raw events at
// any time; the engine delivers them at the start of the next frame, so one
// frame sees a consistent state: whether the pointer went down, is held or
// went up during this frame, and where it is, in reference-space units.

#include <deque>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;  // reference space, y up
};

class Input {
public:
    // Raw events, queued by the platform or by tests.
    void QueuePointer(PointerPhase phase, Vec2 position) { pending_.push_back({phase, position}); }
    void QueueBack() { pendingBack_ = true; }
    // Events queued for the next frame (an input event wakes a waiting loop).
    bool HasQueued() const { return !pending_.empty() || pendingBack_; }

    // This frame's state.
    bool PointerDown() const { return down_; }  // went down this frame
    bool PointerHeld() const { return held_; }  // is down now
    bool PointerUp() const { return up_; }      // went up this frame
    Vec2 PointerPosition() const { return position_; }
    bool BackPressed() const { return back_; }
    // Every event delivered this frame, in order (the UI dispatcher uses it).
    const std::vector<PointerEvent>& Events() const { return frameEvents_; }

    // Called by the engine at the start of a frame.
    void BeginFrame() {
        down_ = up_ = false;
        frameEvents_.clear();
        back_ = pendingBack_;
        pendingBack_ = false;
        while (!pending_.empty()) {
            PointerEvent e = pending_.front();
            pending_.pop_front();
            frameEvents_.push_back(e);
            position_ = e.position;
            if (e.phase == PointerPhase::Down) {
                down_ = true;
                held_ = true;
            } else if (e.phase == PointerPhase::Up) {
                if (held_) up_ = true;
                held_ = false;
            }
        }
    }

private:
    std::deque<PointerEvent> pending_;
    std::vector<PointerEvent> frameEvents_;
    bool pendingBack_ = false;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 position_;
};

}  // namespace engine
