#pragma once
// A filled or outlined shape: a (rounded) rectangle or an ellipse filling the
// node's rectangle, or a thick polyline through local points.

#include <vector>

#include "engine/Graphic.h"
#include "engine/Renderer.h"

namespace engine {

class Shape : public Graphic {
public:
    enum class Kind { Rect, Ellipse, Polyline };

    Kind kind = Kind::Rect;
    float radius = 0;          // corner radius of Rect
    float outline = 0;         // > 0: ring of this width instead of a fill
    float lineWidth = 8;       // Polyline
    std::vector<Vec2> points;  // Polyline, node-local
    // Optional vertical gradient: `color` at the bottom, `topColor` at the top.
    bool gradient = false;
    Color topColor{1, 1, 1, 1};

    void Draw(Renderer& renderer, const Affine& xf, float alpha) const override;
};

}  // namespace engine
