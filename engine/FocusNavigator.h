#pragma once
// Focus navigation for a remote's D-pad, OK and Back, a gamepad and the
// keyboard. Each frame, before the behaviours update, it reads the frame's
// keys (Input::Keys):
//   - every key is first offered to the key sinks, top-most (last added)
//     first; the play screen's speller takes letters, Enter, Backspace,
//     Escape, Space and Back while a word is being spelled;
//   - Up / Down / Left / Right move the focus to the nearest focus target in
//     that direction (targets ahead of the focused one, weighted towards the
//     straight line; Focusables sharing a hit area, the letters of a wheel,
//     prefer one another), wrapping round to the far end of the row or
//     column when none lies ahead;
//   - OK and an untaken Enter activate the focused target exactly as a tap
//     does (a Button's click handlers, a Focusable's onActivate);
//   - Back, and an untaken Escape or Backspace, become the frame's back press,
//     which the screens and dialogs already answer (closing the top-most
//     card or dialog first).
// Focus targets are the enabled, interactable Buttons and Focusables whose
// centre lies on the screen and is not covered: a pointer press there would
// reach them. A dialog over a screen therefore hides the screen's targets,
// and when it closes they are reachable again. When the focused target is
// gone or covered, focus goes to the most recently focused target that is
// reachable again (the button that opened a closed dialog), else to the
// preferred one (Focusable::preferred), else to the largest.
//
// The focused target carries a mark (a white ring around a dark one, plain
// on any sky) drawn above everything while the mark is shown: from the
// first navigation key, or from the start with ShowMark(true); a pointer
// press hides it until the next navigation key.

#include <memory>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class Node;
class Shape;

// Takes keys before the focus navigator does.
class KeySink {
public:
    virtual ~KeySink() = default;
    // True when the key was taken.
    virtual bool OnKey(const KeyEvent& key) = 0;
};

class FocusNavigator {
public:
    static constexpr float kMarkPadding = 12;
    static constexpr float kOuterRing = 9;
    static constexpr float kInnerRing = 7;

    explicit FocusNavigator(Engine& engine) : engine_(engine) {}
    ~FocusNavigator();

    // Reads the frame's keys (the engine calls it after pointer dispatch).
    void Process(Input& input);
    // Keeps the mark on the focused target (after the frame's updates).
    void LateUpdate();

    void AddSink(KeySink* sink);
    void RemoveSink(KeySink* sink);

    // The focused target's node when it is reachable now (else none).
    Node* Focused();
    // Focuses `node` when it is a reachable target.
    bool Focus(Node* node);
    // Every reachable target now, in tree order.
    std::vector<Node*> Targets();
    // The target the move from the focused one in `direction` would reach
    // (none when nothing is focused or nothing lies that way).
    Node* Neighbour(Node* from, Key direction);
    bool MarkShown() const { return markShown_; }
    void ShowMark(bool on);
    // Runs what OK would run on `node`.
    static void Activate(Node* node);
    // The target's box in reference space.
    static RectF BoxOf(const Node* node);

private:
    struct Target {
        Node* node;
        RectF box;
    };
    std::vector<Target> Collect();
    Node* Pick(const std::vector<Target>& targets);
    void Move(Key direction);
    void Remember(Node* node);
    void Place(Node* node);

    Engine& engine_;
    std::vector<KeySink*> sinks_;
    Node* focused_ = nullptr;
    std::weak_ptr<void> focusedAlive_;
    // Recently focused targets, the latest last.
    std::vector<std::pair<Node*, std::weak_ptr<void>>> history_;
    bool markShown_ = false;
    Node* mark_ = nullptr;
    std::weak_ptr<void> markAlive_;
    Shape* outer_ = nullptr;
    Shape* inner_ = nullptr;
};

}  // namespace engine
