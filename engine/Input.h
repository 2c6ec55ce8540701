#pragma once
// Pointer, back-key and key input. Platform code (or a test) queues raw
// events at any time; the engine delivers them at the start of the next
// frame, so one frame sees a consistent state: whether the pointer went
// down, is held or went up during this frame, and where it is, in
// reference-space units, and the keys pressed during it, in order.
//
// Keys are what a remote, a gamepad or a keyboard sends: the D-pad, OK,
// Back, Start and the keyboard's Enter, Backspace, Escape, Space and
// letters. The focus navigator turns them into focus moves, clicks, typed
// letters or back presses (engine/FocusNavigator.h).

#include <deque>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;  // reference space, y up
};

enum class Key { Up, Down, Left, Right, Ok, Back, Start, Enter, Backspace, Escape, Space, Letter };

struct KeyEvent {
    Key key;
    char letter = 0;  // Key::Letter: 'a'..'z'
};

class Input {
public:
    // Raw events, queued by the platform or by tests.
    void QueuePointer(PointerPhase phase, Vec2 position) { pending_.push_back({phase, position}); }
    void QueueBack() { pendingBack_ = true; }
    // A key press; letters are folded to lower case, other characters are
    // ignored.
    void QueueKey(Key key, char letter = 0) {
        if (key == Key::Letter) {
            if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
            if (letter < 'a' || letter > 'z') return;
        }
        pendingKeys_.push_back({key, key == Key::Letter ? letter : char(0)});
    }
    // Events queued for the next frame (an input event wakes a waiting loop).
    bool HasQueued() const { return !pending_.empty() || pendingBack_ || !pendingKeys_.empty(); }

    // This frame's state.
    bool PointerDown() const { return down_; }  // went down this frame
    bool PointerHeld() const { return held_; }  // is down now
    bool PointerUp() const { return up_; }      // went up this frame
    Vec2 PointerPosition() const { return position_; }
    // The back key went down this frame and nobody has taken it yet.
    bool BackPressed() const { return back_ && !backTaken_ && !backCaptured_; }
    // The back key does one thing per press: the first handler takes it.
    void TakeBack() { backTaken_ = true; }
    // A screen of the platform over the game (an advert, a payment) takes
    // every back press while it is up: the game's handlers then read no
    // press, and the capturer reads them through CapturedBackPressed().
    void CaptureBack(bool on) { backCaptured_ = on; }
    bool CapturedBackPressed() const { return back_ && !backTaken_ && backCaptured_; }
    bool BackCaptured() const { return backCaptured_; }
    // Every event delivered this frame, in order (the UI dispatcher uses it).
    const std::vector<PointerEvent>& Events() const { return frameEvents_; }
    // Every key delivered this frame, in order.
    const std::vector<KeyEvent>& Keys() const { return frameKeys_; }
    // Gives this frame a back press (the focus navigator's Back key).
    void PressBack() {
        back_ = true;
        backTaken_ = false;
    }

    // Called by the engine at the start of a frame.
    void BeginFrame() {
        down_ = up_ = false;
        frameEvents_.clear();
        frameKeys_.assign(pendingKeys_.begin(), pendingKeys_.end());
        pendingKeys_.clear();
        back_ = pendingBack_;
        backTaken_ = false;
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
    std::deque<KeyEvent> pendingKeys_;
    std::vector<KeyEvent> frameKeys_;
    bool pendingBack_ = false;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    bool backTaken_ = false, backCaptured_ = false;
    Vec2 position_;
};

}  // namespace engine
