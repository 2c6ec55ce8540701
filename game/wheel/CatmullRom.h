#pragma once
// The smoothed chain through the joined letters: a uniform Catmull-Rom
// spline through the points plus one extra point before the first and one
// after the last (mirrored, or wrapped round when the first and last points
// are equal), sampled (points + 2) x factor times at t = i / N, i = 1..N.

#include <vector>

#include "engine/Math.h"

class CatmullRom {
public:
    CatmullRom() = delete;

    static std::vector<engine::Vec3> Smooth(const std::vector<engine::Vec3>& points, int factor);
    // The spline through `control` (at least 4 points) at t in 0..1.
    static engine::Vec3 Interpolate(const std::vector<engine::Vec3>& control, float t);
};
