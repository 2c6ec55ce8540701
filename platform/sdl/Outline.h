#pragma once
// Shapes flattened into closed polygons in shape-local units: rectangles
// with optional rounded corners, ellipses and capsules (one thick polyline
// segment with round ends). The number of segments per arc follows the
// on-screen radius so curves stay smooth at any scale; Transform() then
// maps the polygons into pixels for the Rasterizer.

#include <vector>

#include "engine/Math.h"

namespace platform {

class Rasterizer;

class Outline {
public:
    void Clear();
    bool Empty() const { return starts_.empty(); }

    // `pixelScale` is the largest local-to-pixel stretch of the transform
    // the outline will be drawn with; `reverse` flips the winding (holes).
    void AddRoundedRect(engine::RectF rect, float radius, float pixelScale, bool reverse = false);
    void AddEllipse(engine::Vec2 center, engine::Vec2 radii, float pixelScale,
                    bool reverse = false);
    void AddCapsule(engine::Vec2 a, engine::Vec2 b, float radius, float pixelScale);

    void Transform(const engine::Affine& xf);
    void AddTo(Rasterizer& rasterizer) const;

    // Number of chords for an arc of `angle` radians at `radiusPx` pixels.
    static int ArcSegments(float radiusPx, float angle);
    // Largest stretch of the transform's linear part.
    static float MaxScale(const engine::Affine& xf);

private:
    void BeginContour() { starts_.push_back(points_.size()); }
    void Arc(engine::Vec2 center, engine::Vec2 radii, float from, float to, int segments,
             bool closed = false);
    void EndContour(bool reverse);

    std::vector<engine::Vec2> points_;
    std::vector<size_t> starts_;
};

}  // namespace platform
