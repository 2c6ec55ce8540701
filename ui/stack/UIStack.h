#pragma once
// UIStack: a stack of pages of groups of pooled UI objects.
//   Cover    pauses and hides the top page, starts a new page with a group;
//   Overlay  adds a group on top of the current page (it stays visible);
//   Back     removes the topmost group, revealing what lies below.
// Every change re-numbers the draw order of the visible objects: the k-th
// active object of the top page sorts at the stack canvas's order +
// CanvasSortOffset * k, on the stack canvas's layer.
//
// The stack's canvas (ThisCanvas) is the nearest canvas at or above the
// stack's node when the stack wakes; without one, layer and order start at 0.

#include <vector>

#include "ui/stack/UIArgs.h"
#include "ui/stack/UIGroup.h"
#include "ui/stack/UIPage.h"
#include "ui/stack/UIPool.h"

namespace engine {
class Canvas;
}

class UIStack : public UIPool {
public:
    bool CreateGroupGameObject = true;
    bool CreateCanvasPerObject = true;
    int CanvasSortOffset = 20;
    engine::Canvas* ThisCanvas = nullptr;
    std::vector<UIPage> Pages;

    void Awake() override;

    UIGroup* Cover(const std::vector<const UITemplate*>& templates, bool destroyBefore = false,
                   const UIArgs& args = {});
    UIGroup* Overlay(const std::vector<const UITemplate*>& templates, const UIArgs& args = {});
    void Back(bool destroy = false);
    void BackTo(UIGroup* group, bool destroy = false);

    // The topmost group, or null on an empty stack.
    UIGroup* Top() const;
    // Notification for subclasses: a group was made (before it is shown).
    virtual void OnUIGroupCreated(UIGroup* /*group*/) {}

private:
    friend class UIGroup;
    UIItem TemplateToUIItem(const UITemplate* tmpl, engine::Node* parent);
    void Enter(UIGroup& group, const UIArgs& args);
    // Closes the topmost group and removes it; pops its page when empty.
    // Returns whether a page was popped.
    bool RemoveTop(bool destroy);
    void ResumePage(UIPage& page, bool fromCover);
    void SetPageActive(UIPage& page, bool on);
    void UpdateCanvasOrder();
    bool Contains(const UIGroup* group) const;
};
