#pragma once
// UI::ModTip: the tips layer, a full-screen stack drawn above the screens
// (its own canvas at kSortingOrder). Shared tips such as "UI/CommonTip" and
// "UI/WaitTip" are spawned on UI::ModTip::Ins.

#include "ui/stack/UIModT.h"

namespace engine {
class Node;
}

namespace UI {

class ModTip : public UIModT<ModTip> {
public:
    static constexpr int kSortingOrder = 1000;

    // Builds the layer (a full-screen node with its canvas) under `parent`.
    static ModTip* Create(engine::Node* parent);
};

}  // namespace UI
