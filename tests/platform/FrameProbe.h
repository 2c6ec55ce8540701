#pragma once
// Reading rendered frames in tests: single pixels, the bounding box of the
// "ink" (pixels that differ from the background) and the area covered when
// white is drawn on black (sum of the red channel / 255).

#include <algorithm>
#include <cstdint>

#include "engine/Renderer.h"

namespace platform::test {

struct Rgba {
    int r, g, b, a;
};

inline Rgba At(const engine::Renderer& r, int x, int y) {
    uint32_t p = r.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(r.Width()) +
                            static_cast<size_t>(x)];
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>((p >> 16) & 0xFF), static_cast<int>(p >> 24)};
}

struct Ink {
    int pixels = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // inclusive
    bool Empty() const { return pixels == 0; }
    float CenterX() const { return 0.5f * static_cast<float>(minX + maxX + 1); }
    float CenterY() const { return 0.5f * static_cast<float>(minY + maxY + 1); }
    int Width() const { return maxX - minX + 1; }
    int Height() const { return maxY - minY + 1; }
};

// Pixels whose red channel differs from `backgroundRed` by more than `slack`.
inline Ink FindInk(const engine::Renderer& r, int backgroundRed, int slack = 0) {
    Ink ink;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (std::abs(At(r, x, y).r - backgroundRed) > slack) {
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

inline double CoveredArea(const engine::Renderer& r) {
    double sum = 0;
    for (uint32_t p : r.Pixels())
        sum += static_cast<double>(p & 0xFF) / 255.0;
    return sum;
}

}  // namespace platform::test
