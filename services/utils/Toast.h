#pragma once
// Short queued messages at the bottom of the screen. Messages sent while one
// is showing wait their turn; each shows for its time, then hides (one
// second of fade) before the next. The toast object's children are its look:
// `backgroundTransform` (sized to the text) and `messageTransform` (a Text).

#include <deque>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

class Toast : public engine::Behaviour {
public:
    struct AToast {
        std::string msg;
        float time;
    };

    static constexpr engine::InstancePtr<Toast> instance{};

    engine::Node* backgroundTransform = nullptr;
    engine::Node* messageTransform = nullptr;
    bool isShowing = false;
    std::deque<AToast> queue;

    // Builds the authored toast (background, text, fade animator) under
    // `parent` and returns it.
    static Toast* Create(engine::Node* parent);

    void Awake() override;
    void OnDestroy() override;
    void ShowMessage(const std::string& msg, float time = 1.5f);

private:
    void ShowOldestToast();
    void Show(const AToast& toast);
    void SetMessage(const std::string& msg);
    void Hide();
    void CompleteHiding();
    void SetChildrenActive(bool on);
    engine::Animator* Anim() const;
};
