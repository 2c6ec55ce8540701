/*
 * Builds one paint from the shape's colours, both faded by the alpha passed in, and makes at most
 * one renderer call for its kind.
 */
#include "engine/Shape.h"

#include "engine/Node.h"

namespace engine {

void Shape::Draw(Renderer& renderer, const Affine& xf, float alpha) const {
    Color c = color.WithAlpha(color.a * alpha);
    // A clear bottom colour alone does not end the draw, since a gradient's top may still show.
    if (c.a <= 0 && (!gradient || topColor.a * alpha <= 0)) return;
    RectF r = node()->Rect();
    Paint paint = gradient ? Paint::Linear(c, {r.x, r.y}, topColor.WithAlpha(topColor.a * alpha),
                                           {r.x, r.yMax()})
                           : Paint::Solid(c);
    switch (kind) {
        case Kind::Rect: renderer.FillRect(xf, r, radius, paint, outline); break;
        case Kind::Ellipse: renderer.FillEllipse(xf, r, paint, outline); break;
        case Kind::Polyline:
            if (points.size() >= 2) renderer.StrokePolyline(xf, points, lineWidth, paint);
            break;
    }
}

}  // namespace engine
