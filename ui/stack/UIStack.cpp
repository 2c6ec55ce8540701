/*
 * Keeps screens as pages of groups, opening and closing them at the last group of the last page.
 * Cover and Overlay pause what lies there, build a UIGroup from pooled instances, number the
 * canvases and then run the show hooks. Back and BackTo remove groups through RemoveTop and resume
 * what is uncovered. Cover deactivates the page it leaves behind, so numbering looks at the last
 * page alone.
 */
#include "ui/stack/UIStack.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

void UIStack::Awake() {
    ThisCanvas = node()->GetComponentInParent<engine::Canvas>();
}

UIItem UIStack::TemplateToUIItem(const UITemplate* tmpl, engine::Node* parent) {
    UIItem item;
    item.Template = tmpl;
    item.Instance = Spawn(tmpl);
    // The item goes back with a null instance, so the group still has one item per template and
    // the Exists checks skip this one.
    if (!item.Instance) return item;
    item.alive = item.Instance->LifeToken();
    if (parent) item.Instance->SetParent(parent);
    if (CreateCanvasPerObject) {
        // Its own canvas to sort by. The event system hit-tests raycast
        // graphics under any canvas, so no separate hit receiver is needed.
        if (!item.Instance->GetComponent<engine::Canvas>())
            item.Instance->AddComponent<engine::Canvas>();
        item.InstanceCanvas = item.Instance->GetComponent<engine::Canvas>();
    }
    item.Instance->GetComponentsInChildren(item.UiStackBehaviours, true);
    item.Instance->GetComponentsInChildren(item.ShowArgsHooks, true);
    return item;
}

void UIStack::Enter(UIGroup& group, const UIArgs& args) {
    for (auto& item : group.Items) {
        if (!item.Exists()) continue;
        for (auto* b : item.UiStackBehaviours)
            b->OnUIShow(args);
        for (auto* hook : item.ShowArgsHooks)
            hook->InvokeShowArgs(args);
    }
}

UIGroup* UIStack::Cover(const std::vector<const UITemplate*>& templates, bool /*destroyBefore*/,
                        const UIArgs& args) {
    // Covered groups are paused and hidden, never destroyed.
    if (!Pages.empty()) {
        for (auto& group : Pages.back().Groups)
            for (auto& item : group->Items)
                if (item.Exists())
                    for (auto* b : item.UiStackBehaviours)
                        b->OnUIPause(true);
        SetPageActive(Pages.back(), false);
    }
    Pages.emplace_back();
    UIGroup* group =
        Pages.back().Groups.emplace_back(std::make_unique<UIGroup>(this, templates)).get();
    // Numbered before Enter, so OnUIShow runs with the sort order already in place.
    UpdateCanvasOrder();
    Enter(*group, args);
    return group;
}

UIGroup* UIStack::Overlay(const std::vector<const UITemplate*>& templates, const UIArgs& args) {
    if (Pages.empty()) Pages.emplace_back();
    auto& groups = Pages.back().Groups;
    if (!groups.empty())
        for (auto& item : groups.back()->Items)
            if (item.Exists())
                for (auto* b : item.UiStackBehaviours)
                    b->OnUIPause(false);
    // The group is built before it joins the page, as in Cover.
    auto made = std::make_unique<UIGroup>(this, templates);
    // Pages.back() is looked up again because hooks run while the group was built may have grown
    // the vector, leaving `groups` dangling.
    UIGroup* group = Pages.back().Groups.emplace_back(std::move(made)).get();
    UpdateCanvasOrder();
    Enter(*group, args);
    return group;
}

// Back and BackTo rule out an empty stack before calling this. Close hooks run for the whole group
// before its first instance returns to the pool. The group is freed on return, which ends the life
// of the pointer Cover or Overlay gave out.
bool UIStack::RemoveTop(bool destroy) {
    UIPage& page = Pages.back();
    std::unique_ptr<UIGroup> group = std::move(page.Groups.back());
    page.Groups.pop_back();
    for (auto& item : group->Items)
        if (item.Exists())
            for (auto* b : item.UiStackBehaviours)
                b->OnUIClose();
    for (auto& item : group->Items)
        if (item.Exists()) Despawn(item.Instance, destroy);
    // Despawn has already moved kept instances back under the stack's node, so they are no longer
    // children of the container.
    if (group->container && !group->containerAlive.expired()) engine().Destroy(group->container);
    if (!page.Groups.empty()) return false;
    Pages.pop_back();
    return true;
}

void UIStack::Back(bool destroy) {
    if (Pages.empty()) {
        engine::Log::Error("没有任何界面可以回退");
        return;
    }
    // With G1 and G2 on the last page, the first Back removes G2 and resumes G1 with false; the
    // second removes G1 and its page, then reactivates the page below and resumes it with true.
    if (RemoveTop(destroy)) {
        if (!Pages.empty()) ResumePage(Pages.back(), true);
    } else if (UIGroup* top = Top()) {
        for (auto& item : top->Items)
            if (item.Exists())
                for (auto* b : item.UiStackBehaviours)
                    b->OnUIResume(false);
    }
    UpdateCanvasOrder();
}

void UIStack::BackTo(UIGroup* group, bool destroy) {
    if (Pages.empty()) {
        engine::Log::Error("fail");
        return;
    }
    // A group that is not on this stack would empty it; refuse instead.
    if (!Contains(group)) {
        engine::Log::Error("fail");
        return;
    }
    bool popped = false;
    // Contains has shown that `group` will be reached. RemoveTop must stay left of ||: on the
    // right it would be skipped once `popped` is true, and the loop would not end.
    while (Top() != group)
        popped = RemoveTop(destroy) || popped;
    if (popped) {
        ResumePage(Pages.back(), true);
    } else {
        for (auto& item : group->Items)
            if (item.Exists())
                for (auto* b : item.UiStackBehaviours)
                    b->OnUIResume(false);
    }
    UpdateCanvasOrder();
}

UIGroup* UIStack::Top() const {
    if (Pages.empty() || Pages.back().Groups.empty()) return nullptr;
    return Pages.back().Groups.back().get();
}

bool UIStack::Contains(const UIGroup* group) const {
    for (const auto& page : Pages)
        for (const auto& g : page.Groups)
            if (g.get() == group) return true;
    return false;
}

void UIStack::SetPageActive(UIPage& page, bool on) {
    for (auto& group : page.Groups)
        for (auto& item : group->Items)
            if (item.Exists()) item.Instance->SetActive(on);
}

void UIStack::ResumePage(UIPage& page, bool fromCover) {
    // Activated first, so OnUIResume runs on active objects.
    SetPageActive(page, true);
    for (auto& group : page.Groups)
        for (auto& item : group->Items)
            if (item.Exists())
                for (auto* b : item.UiStackBehaviours)
                    b->OnUIResume(fromCover);
}

void UIStack::UpdateCanvasOrder() {
    if (!CreateCanvasPerObject || Pages.empty()) return;
    const int layer = ThisCanvas ? ThisCanvas->sortingLayer : 0;
    const int base = ThisCanvas ? ThisCanvas->sortingOrder : 0;
    int k = 0;
    for (auto& group : Pages.back().Groups) {
        for (auto& item : group->Items) {
            if (!item.Exists() || !item.Instance->activeSelf() || !item.InstanceCanvas) continue;
            item.InstanceCanvas->sortingLayer = layer;
            // k advances only for objects that get a number: with base 100 and offset 20, three
            // objects whose second is inactive get 100 and 120, leaving no gap.
            item.InstanceCanvas->sortingOrder = base + CanvasSortOffset * k;
            ++k;
        }
    }
}
