/*
 * Turns a short list of points into a dense curve that passes through them. Smooth adds one
 * control point at either end, because a span needs a neighbour on both sides, then calls
 * Interpolate at evenly spaced t.
 */
#include "game/wheel/CatmullRom.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

Vec3 CatmullRom::Interpolate(const std::vector<Vec3>& p, float t) {
    const int c = static_cast<int>(p.size());
    // c points make c - 3 spans; q is the span and u the way along it. The cap at c - 4 keeps t =
    // 1 in the last span: with 4 points, q is 0 and u is 1, which gives d.
    int q = std::min(static_cast<int>(std::floor(static_cast<float>(c - 3) * t)), c - 4);
    float u = static_cast<float>(c - 3) * t - static_cast<float>(q);
    const Vec3& a = p[static_cast<size_t>(q)];
    const Vec3& b = p[static_cast<size_t>(q + 1)];
    const Vec3& d = p[static_cast<size_t>(q + 2)];
    const Vec3& e = p[static_cast<size_t>(q + 3)];
    float u2 = u * u, u3 = u2 * u;
    return ((a * -1 + b * 3 - d * 3 + e) * u3 + (a * 2 - b * 5 + d * 4 - e) * u2 +
            (a * -1 + d) * u + b * 2) *
           0.5f;
}

std::vector<Vec3> CatmullRom::Smooth(const std::vector<Vec3>& points, int factor) {
    if (points.size() < 2) return points;
    const size_t n = points.size();
    std::vector<Vec3> control;
    control.reserve(n + 2);
    const bool closed = points.front() == points.back();
    control.push_back(closed ? points[n - 2] : points[0] + (points[0] - points[1]));
    control.insert(control.end(), points.begin(), points.end());
    control.push_back(closed ? points[1] : points[n - 1] + (points[n - 1] - points[n - 2]));

    const int samples = static_cast<int>(control.size()) * factor;
    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(samples));
    for (int i = 1; i <= samples; ++i)
        out.push_back(Interpolate(control, static_cast<float>(i) / static_cast<float>(samples)));
    return out;
}
