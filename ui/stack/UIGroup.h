#pragma once
// UIGroup: the objects added to a UIStack by one Cover or Overlay, in order,
// with their "Group" container (a full-size node under the stack) when the
// stack makes one.

#include <memory>
#include <vector>

#include "ui/stack/UIItem.h"
#include "ui/stack/UITemplate.h"

namespace engine {
class Node;
}

class UIStack;

class UIGroup {
public:
    // Makes the container (when the stack wants one), one item per template
    // in order, then tells the stack (OnUIGroupCreated).
    UIGroup(UIStack* stack, const std::vector<const UITemplate*>& templates);
    UIGroup(const UIGroup&) = delete;
    UIGroup& operator=(const UIGroup&) = delete;

    UIStack* Stack = nullptr;
    engine::Node* container = nullptr;
    std::weak_ptr<void> containerAlive;
    std::vector<UIItem> Items;
};
