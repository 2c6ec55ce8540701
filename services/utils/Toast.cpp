/*
 * Builds the toast and plays its messages one at a time. ShowMessage queues a message and starts
 * it if the toast is free. Show then sets the text, fades it in and schedules Hide, which fades it
 * out and schedules CompleteHiding, which takes the next message. isShowing stays true through
 * that whole chain, and the timers depend on the toast's node staying active.
 */
#include "services/utils/Toast.h"

#include "engine/AlphaGroup.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "services/utils/Timer.h"

using engine::Node;

Toast* Toast::Create(Node* parent) {
    Node* root = parent->AddChild("Toast");
    root->SetAnchors({0.5f, 0}, {0.5f, 0});
    root->SetSize({0, 0});
    root->SetAnchoredPosition({0, 330});
    root->AddComponent<engine::Canvas>()->sortingOrder = 100;
    auto* group = root->AddComponent<engine::AlphaGroup>();
    group->alpha = 0;
    // The toast lets touches through to what lies beneath it.
    group->blocksRaycasts = false;

    Node* bg = root->AddChild("Background");
    bg->SetSize({200, 80});
    auto* shape = bg->AddComponent<engine::Shape>();
    shape->radius = 40;
    shape->color = {0.08f, 0.1f, 0.16f, 0.82f};
    Node* msg = root->AddChild("Message");
    msg->SetSize({900, 80});
    auto* text = msg->AddComponent<engine::Text>();
    text->style.size = 44;
    text->style.wrap = true;
    text->color = {1, 1, 1, 1};

    // "show" fades the toast in over 0.25 s; clearing it fades it out.
    auto* anim = root->AddComponent<engine::Animator>();
    anim->AddState(
        {"Shown", 0.25f, false, "ShownIdle", [group](Node&, float t) { group->alpha = t; }});
    anim->AddState({"ShownIdle", 0, false, "", [group](Node&, float) { group->alpha = 1; }});
    anim->AddState(
        {"Hidden", 0.5f, false, "Idle", [group](Node&, float t) { group->alpha = 1 - t; }});
    anim->AddBoolTransition("show", true, "Shown");
    anim->AddBoolTransition("show", false, "Hidden");

    auto* toast = root->AddComponent<Toast>();
    toast->backgroundTransform = bg;
    toast->messageTransform = msg;
    toast->SetChildrenActive(false);
    return toast;
}

void Toast::Awake() {
    instance = this;
    SetChildrenActive(false);
}

void Toast::OnDestroy() {
    // The check keeps a toast that is destroyed late from clearing the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

engine::Animator* Toast::Anim() const {
    return node()->GetComponent<engine::Animator>();
}

// Hides the children and not the toast's own node, because deactivating the host would cancel its
// scheduled calls.
void Toast::SetChildrenActive(bool on) {
    for (auto& c : node()->children())
        c->SetActive(on);
}

void Toast::ShowMessage(const std::string& msg, float time) {
    queue.push_back({msg, time});
    // A message sent during the fade-out also waits, since isShowing is still true then.
    if (!isShowing) ShowOldestToast();
}

void Toast::ShowOldestToast() {
    if (queue.empty()) return;
    AToast t = queue.front();
    queue.pop_front();
    Show(t);
}

void Toast::Show(const AToast& toast) {
    SetMessage(toast.msg);
    // The background is fitted to the text 0.1 s after the text is set: a text of 300 by 50 gives
    // a background of 330 by 78.
    Timer::Schedule(this, 0.1, [this] {
        auto* text = messageTransform ? messageTransform->GetComponent<engine::Text>() : nullptr;
        if (text && backgroundTransform) {
            engine::Vec2 size = text->PreferredSize();
            backgroundTransform->SetSize({size.x + 30, size.y + 28});
        }
    });
    SetChildrenActive(true);
    if (auto* a = Anim()) a->SetBool("show", true);
    isShowing = true;
    // With the default of 1.5 s, hiding starts at 1.5 s and the next message can appear at 2.5 s.
    Timer::Schedule(this, toast.time, [this] { Hide(); });
}

void Toast::SetMessage(const std::string& msg) {
    if (!messageTransform) return;
    if (auto* text = messageTransform->GetComponent<engine::Text>()) text->text = msg;
}

void Toast::Hide() {
    if (auto* a = Anim()) a->SetBool("show", false);
    // The one-second wait outlasts the 0.5 s "Hidden" fade, so the children are switched off after
    // they have faded.
    Timer::Schedule(this, 1.0, [this] { CompleteHiding(); });
}

void Toast::CompleteHiding() {
    SetChildrenActive(false);
    isShowing = false;
    if (!queue.empty()) ShowOldestToast();
}
