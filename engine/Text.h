#pragma once
// A UTF-8 text drawn inside the node's rectangle with the style's alignment.

#include <string>

#include "engine/Graphic.h"
#include "engine/Renderer.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    TextStyle style;

    Text() { color = {0, 0, 0, 1}; }
    void Draw(Renderer& renderer, const Affine& xf, float alpha) const override;
    // The size the text needs (width of the widest line, total height).
    Vec2 PreferredSize() const;
    float preferredWidth() const { return PreferredSize().x; }
    float preferredHeight() const { return PreferredSize().y; }
};

}  // namespace engine
