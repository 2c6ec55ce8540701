#pragma once
// Anti-aliased polygon coverage by signed-area accumulation. Closed contours
// in pixel coordinates (y down) are added, then Sweep() integrates every
// row once and returns runs of constant coverage, clipped to the target.
// Coverage is |winding area| clamped to 1, so a contour and a reversed
// contour inside it make a hole (rings), and overlapping contours of the
// same orientation simply saturate.

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace platform {

struct CoverageSpan {
    int y, x0, x1;     // pixels [x0, x1) of row y
    uint8_t coverage;  // 1..255
};

class Rasterizer {
public:
    // Starts a new shape clipped to [0, width) x [0, height).
    void Begin(int width, int height);
    // Adds a closed polygon (the last point connects back to the first).
    void AddContour(const engine::Vec2* points, size_t count);
    void AddContour(const std::vector<engine::Vec2>& points) {
        AddContour(points.data(), points.size());
    }
    // Integrates the added contours and returns the covered runs, top row
    // first. The rasterizer is empty again afterwards.
    const std::vector<CoverageSpan>& Sweep();

private:
    struct Edge {
        float x0, y0, x1, y1;
    };
    void AccumulateEdge(Edge e);
    void AccumulateClipped(float x0, float y0, float x1, float y1);

    int clipW_ = 0, clipH_ = 0;
    std::vector<Edge> edges_;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;

    // Accumulation cells of the current bounding box, (bw_ + 2) per row.
    int bx_ = 0, by_ = 0, bw_ = 0, bh_ = 0, stride_ = 0;
    std::vector<float> cells_;
    std::vector<int> rowMin_, rowMax_;
    std::vector<CoverageSpan> spans_;
};

}  // namespace platform
