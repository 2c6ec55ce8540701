#pragma once
// UIItem: one object of a UIGroup: its template, the spawned instance, the
// instance's own canvas (or null) and its stack behaviours, collected once
// when the item is made. `alive` expires when the instance is destroyed.

#include <memory>
#include <vector>

#include "ui/stack/IUIShowArgs.h"
#include "ui/stack/IUIStackBehaviour.h"
#include "ui/stack/UITemplate.h"

namespace engine {
class Canvas;
class Node;
}  // namespace engine

struct UIItem {
    const UITemplate* Template = nullptr;
    engine::Node* Instance = nullptr;
    engine::Canvas* InstanceCanvas = nullptr;
    std::vector<IUIStackBehaviour*> UiStackBehaviours;
    std::vector<IUIShowArgs*> ShowArgsHooks;
    std::weak_ptr<void> alive;

    // The instance exists and is not waiting for destruction.
    bool Exists() const;
};
