#pragma once
// Starts a drawing group with its own sorting layer and order. Groups draw
// in (layer, order) order; inside a group nodes draw in tree order. A node
// without a canvas draws in the group of its nearest canvas ancestor.

#include "engine/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
};

}  // namespace engine
