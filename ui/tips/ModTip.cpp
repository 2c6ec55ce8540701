#include "ui/tips/ModTip.h"

#include "engine/Canvas.h"
#include "engine/Node.h"

namespace UI {

ModTip* ModTip::Create(engine::Node* parent) {
    engine::Node* layer = parent->AddChild("ModTip");
    layer->StretchToParent();
    // The canvas comes first: the stack takes it as its own when it wakes.
    layer->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    return layer->AddComponent<ModTip>();
}

}  // namespace UI
