/*
 * Builds closed polygons for rounded rectangles, ellipses and capsules and passes them to a
 * rasterizer. All contours share one flat point array, with starts_ holding the index where each
 * begins. A shape opens a contour, appends points directly or through Arc, and finishes with
 * EndContour. Curves are cut into chords as they are added, so pixelScale must already allow for
 * any enlargement by a later Transform.
 */
#include "platform/sdl/Outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sdl/Rasterizer.h"

namespace platform {

using engine::Affine;
using engine::RectF;
using engine::Vec2;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerancePx = 0.15f;
}  // namespace

void Outline::Clear() {
    points_.clear();
    starts_.clear();
}

// A chord spanning angle s strays r * (1 - cos(s / 2)) from its arc; setting that to the tolerance
// gives the step. With radius 10 px the step is about 0.347, so a quarter circle takes 5 segments.
// Tiny or NaN radii return early, before acos could leave its domain.
int Outline::ArcSegments(float radiusPx, float angle) {
    angle = std::fabs(angle);
    if (!(radiusPx > kTolerancePx)) return 1;
    float step = 2.0f * std::acos(1.0f - kTolerancePx / radiusPx);
    int n = static_cast<int>(std::ceil(angle / step));
    return std::clamp(n, 1, 1024);
}

// p, q and r form the matrix times its transpose-partner, whose larger eigenvalue is mean + dev.
// Scaling by 3 and 2 gives 6.5 + 2.5 = 9, so the result is 3.
float Outline::MaxScale(const Affine& xf) {
    // Largest singular value of [a c; b d].
    float p = xf.a * xf.a + xf.b * xf.b, q = xf.c * xf.c + xf.d * xf.d;
    float r = xf.a * xf.c + xf.b * xf.d;
    float mean = 0.5f * (p + q);
    float dev = std::sqrt(0.25f * (p - q) * (p - q) + r * r);
    return std::sqrt(std::max(0.0f, mean + dev));
}

void Outline::Arc(Vec2 center, Vec2 radii, float from, float to, int segments, bool closed) {
    // Chords cut inside the curve; pushing the vertices out by
    // sqrt(step / sin(step)) makes the polygon's area equal the curve's.
    // The end points of an open arc stay on the curve, where it meets a
    // straight edge.
    float step = std::fabs(to - from) / static_cast<float>(segments);
    // Near zero the ratio tends to 0 / 0, so tiny steps use 1.
    float grow = step > 1e-4f ? std::sqrt(step / std::sin(step)) : 1.0f;
    for (int i = 0; i <= segments; ++i) {
        float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        float g = closed || (i > 0 && i < segments) ? grow : 1.0f;
        points_.push_back(
            {center.x + radii.x * g * std::cos(t), center.y + radii.y * g * std::sin(t)});
    }
}

void Outline::EndContour(bool reverse) {
    size_t start = starts_.back();
    // Fewer than three points enclose no area; both the points and the start index go, keeping the
    // two arrays in step.
    if (points_.size() - start < 3) {
        points_.resize(start);
        starts_.pop_back();
        return;
    }
    if (reverse) std::reverse(points_.begin() + static_cast<std::ptrdiff_t>(start), points_.end());
}

void Outline::AddRoundedRect(RectF r, float radius, float pixelScale, bool reverse) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    // A 10 x 4 rectangle asked for radius 5 gets 2, so opposite corners never overlap.
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.w, r.h));
    BeginContour();
    if (radius * pixelScale < 0.05f) {
        points_.push_back({r.x, r.y});
        points_.push_back({r.xMax(), r.y});
        points_.push_back({r.xMax(), r.yMax()});
        points_.push_back({r.x, r.yMax()});
    } else {
        int n = ArcSegments(radius * pixelScale, kPi / 2);
        Vec2 rr{radius, radius};
        // Each arc begins where the previous corner's straight edge ends, so the edges need no
        // points of their own.
        Arc({r.xMax() - radius, r.y + radius}, rr, -kPi / 2, 0, n);
        Arc({r.xMax() - radius, r.yMax() - radius}, rr, 0, kPi / 2, n);
        Arc({r.x + radius, r.yMax() - radius}, rr, kPi / 2, kPi, n);
        Arc({r.x + radius, r.y + radius}, rr, kPi, 1.5f * kPi, n);
    }
    EndContour(reverse);
}

void Outline::AddEllipse(Vec2 c, Vec2 radii, float pixelScale, bool reverse) {
    if (!(radii.x > 0) || !(radii.y > 0)) return;
    int n = std::max(8, ArcSegments(std::max(radii.x, radii.y) * pixelScale, 2 * kPi));
    BeginContour();
    // The contour closes itself, so the arc stops one step short of the full turn: with n = 8 it
    // runs from 0 to 7/4 pi and does not repeat the first point.
    Arc(c, radii, 0, 2 * kPi * static_cast<float>(n - 1) / static_cast<float>(n), n - 1, true);
    EndContour(reverse);
}

void Outline::AddCapsule(Vec2 a, Vec2 b, float radius, float pixelScale) {
    if (!(radius > 0)) return;
    Vec2 d = b - a;
    float len = d.Length();
    // So short a segment has no dependable heading, so it becomes a circle around a.
    if (len * pixelScale < 1e-3f) {
        AddEllipse(a, {radius, radius}, pixelScale);
        return;
    }
    float heading = std::atan2(d.y, d.x);
    int n = std::max(4, ArcSegments(radius * pixelScale, kPi));
    BeginContour();
    Vec2 rr{radius, radius};
    // With heading 0, the cap at b runs from -90 to 90 degrees and the one at a from 90 to 270;
    // the joins form the straight sides.
    Arc(b, rr, heading - kPi / 2, heading + kPi / 2, n);
    Arc(a, rr, heading + kPi / 2, heading + 1.5f * kPi, n);
    EndContour(false);
}

void Outline::Transform(const Affine& xf) {
    for (Vec2& p : points_)
        p = xf.Apply(p);
}

void Outline::AddTo(Rasterizer& rasterizer) const {
    for (size_t i = 0; i < starts_.size(); ++i) {
        size_t begin = starts_[i];
        // The last contour has no following start, so it ends with the point array.
        size_t end = i + 1 < starts_.size() ? starts_[i + 1] : points_.size();
        rasterizer.AddContour(points_.data() + begin, end - begin);
    }
}

}  // namespace platform
