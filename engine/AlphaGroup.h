#pragma once
// Multiplies the opacity of the node and everything under it; can also stop
// pointer hits on the whole subtree.

#include "engine/Component.h"

namespace engine {

class AlphaGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};

}  // namespace engine
