#pragma once
// Base of the drawable parts of a node. A graphic draws inside its node's
// rectangle and, when `raycastTarget` is set, receives pointer hits there.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Renderer;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = false;
    bool visible = true;

    // Draws with `xf` mapping node-local units (y up) to pixels and `alpha`
    // the product of the enclosing alpha groups.
    virtual void Draw(Renderer& renderer, const Affine& xf, float alpha) const = 0;
};

}  // namespace engine
