/*
 * Computes exact area coverage without supersampling. AddContour stores edges and grows the
 * bounds; Sweep then sizes a cell grid to the clipped bounds, lets AccumulateEdge and
 * AccumulateClipped write signed area changes into it, and turns the running sum of each row into
 * spans. Begin must come before the contours of each shape, because it resets the bounds as well
 * as the edges. The cell buffer is kept between shapes and relies on being all zero whenever Sweep
 * starts.
 */
#include "platform/sdl/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

using engine::Vec2;

void Rasterizer::Begin(int width, int height) {
    clipW_ = std::max(0, width);
    clipH_ = std::max(0, height);
    edges_.clear();
    // Inverted infinite bounds let the first point set all four limits.
    minX_ = minY_ = INFINITY;
    maxX_ = maxY_ = -INFINITY;
}

void Rasterizer::AddContour(const Vec2* points, size_t count) {
    if (count < 3) return;
    // Checks the whole contour before storing anything, so a NaN or infinite point drops it
    // entirely instead of leaving it half added and unclosed.
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % count];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y))
            return;
    }
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % count];
        minX_ = std::min(minX_, a.x);
        maxX_ = std::max(maxX_, a.x);
        minY_ = std::min(minY_, a.y);
        maxY_ = std::max(maxY_, a.y);
        // Horizontal edges enclose no signed height, so they only matter for the bounds.
        if (a.y != b.y) edges_.push_back({a.x, a.y, b.x, b.y});
    }
}

const std::vector<CoverageSpan>& Rasterizer::Sweep() {
    spans_.clear();
    if (edges_.empty()) return spans_;

    // Bounding box of the shape inside the clip, in whole pixels.
    bx_ = std::clamp(static_cast<int>(std::floor(minX_)), 0, clipW_);
    by_ = std::clamp(static_cast<int>(std::floor(minY_)), 0, clipH_);
    int x1 = std::clamp(static_cast<int>(std::ceil(maxX_)), 0, clipW_);
    int y1 = std::clamp(static_cast<int>(std::ceil(maxY_)), 0, clipH_);
    bw_ = x1 - bx_;
    bh_ = y1 - by_;
    if (bw_ <= 0 || bh_ <= 0) {
        edges_.clear();
        return spans_;
    }
    // Two spare columns: an edge lying exactly on the right side writes to cells bw_ and bw_ + 1.
    stride_ = bw_ + 2;
    size_t need = static_cast<size_t>(stride_) * static_cast<size_t>(bh_);
    if (cells_.size() < need) cells_.resize(need, 0.0f);
    // These start values give lo > hi, which marks a row no edge has touched.
    rowMin_.assign(static_cast<size_t>(bh_), stride_);
    rowMax_.assign(static_cast<size_t>(bh_), -1);

    for (const Edge& e : edges_)
        AccumulateEdge(e);
    edges_.clear();

    // Integrate each row left to right; cells are zeroed as they are read so
    // the buffer is clean for the next shape.
    for (int y = 0; y < bh_; ++y) {
        int lo = rowMin_[static_cast<size_t>(y)], hi = rowMax_[static_cast<size_t>(y)];
        if (lo > hi) continue;
        float* row = &cells_[static_cast<size_t>(y) * static_cast<size_t>(stride_)];
        float acc = 0;
        int runStart = lo;
        int runCov = 0;
        // The spare columns lie outside the box, so they are never emitted, only cleared below.
        int last = std::min(hi, bw_ - 1);
        for (int x = lo; x <= last; ++x) {
            if (row[x] == 0) continue;  // inside a run: coverage unchanged
            acc += row[x];
            row[x] = 0;
            // The absolute value makes either winding direction count as covered. A sum of 0.5
            // gives 128.
            int cov = static_cast<int>(std::min(1.0f, std::fabs(acc)) * 255.0f + 0.5f);
            if (cov != runCov) {
                if (runCov > 0)
                    spans_.push_back(
                        {y + by_, runStart + bx_, x + bx_, static_cast<uint8_t>(runCov)});
                runStart = x;
                runCov = cov;
            }
        }
        // A shape running past the right side leaves its run open here. Its closing edge was
        // pushed to column bw_, so hi reaches beyond the box and the run ends at the box's right
        // side.
        if (runCov > 0)
            spans_.push_back(
                {y + by_, runStart + bx_, last + 1 + bx_, static_cast<uint8_t>(runCov)});
        for (int x = last + 1; x <= hi; ++x)
            row[x] = 0;
    }
    return spans_;
}

void Rasterizer::AccumulateEdge(Edge e) {
    // Box-relative coordinates; the edge is split where it crosses the left
    // and right sides of the box. Pieces outside are pushed onto the side
    // they lie beyond: on the left they still change the winding of every
    // pixel to their right; on the right they only close the row's run.
    float x0 = e.x0 - static_cast<float>(bx_), y0 = e.y0 - static_cast<float>(by_);
    float x1 = e.x1 - static_cast<float>(bx_), y1 = e.y1 - static_cast<float>(by_);
    float w = static_cast<float>(bw_);
    float xs[4] = {x0, 0, 0, 0}, ys[4] = {y0, 0, 0, 0};
    int n = 1;
    // Adds a split point only for a strict crossing. An edge from x = -2 to 6 cut at 0 has t =
    // 0.25, so the split lies a quarter of the way down its height.
    auto cut = [&](float at) {
        if ((x0 < at && x1 > at) || (x0 > at && x1 < at)) {
            float t = (at - x0) / (x1 - x0);
            xs[n] = at;
            ys[n] = y0 + (y1 - y0) * t;
            ++n;
        }
    };
    // Cuts are made in the order the edge meets them, so consecutive points in xs and ys form its
    // pieces.
    if (x0 <= x1) {
        cut(0);
        cut(w);
    } else {
        cut(w);
        cut(0);
    }
    xs[n] = x1;
    ys[n] = y1;
    for (int i = 0; i < n; ++i) {
        float ax = xs[i], bxp = xs[i + 1];
        // After the cuts a piece lies in one zone, so its midpoint is enough to classify it.
        // Flattening it onto a side keeps its height, and with it its winding.
        float mid = 0.5f * (ax + bxp);
        if (mid >= w) ax = bxp = w;
        if (mid <= 0) ax = bxp = 0;
        AccumulateClipped(std::clamp(ax, 0.0f, w), ys[i], std::clamp(bxp, 0.0f, w), ys[i + 1]);
    }
}

// Walks one piece downwards row by row. In each row the cells receive amounts that add up to the
// signed height d, so pixels right of the edge integrate to the full d and those it crosses get a
// fraction.
void Rasterizer::AccumulateClipped(float x0, float y0, float x1, float y1) {
    if (y0 == y1) return;
    float dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    float h = static_cast<float>(bh_);
    float dxdy = (x1 - x0) / (y1 - y0);
    if (y0 < 0) {
        // Moves x to where the edge enters the box: y0 = -2 with a slope of 0.5 shifts x0 by +1.
        // The bottom cut needs no such step because x is followed from the top.
        x0 -= y0 * dxdy;
        y0 = 0;
    }
    if (y1 > h) y1 = h;
    if (y0 >= y1) return;
    float w = static_cast<float>(bw_);
    int yStart = static_cast<int>(y0);
    int yEnd = std::min(bh_, static_cast<int>(std::ceil(y1)));
    float x = x0;
    for (int y = yStart; y < yEnd; ++y) {
        float dy = std::min(static_cast<float>(y + 1), y1) - std::max(static_cast<float>(y), y0);
        float xnext = x + dxdy * dy;
        float d = dy * dir;
        float xa = std::clamp(std::min(x, xnext), 0.0f, w);
        float xb = std::clamp(std::max(x, xnext), 0.0f, w);
        float* row = &cells_[static_cast<size_t>(y) * static_cast<size_t>(stride_)];
        int xai = static_cast<int>(xa);
        int xbi = static_cast<int>(std::ceil(xb));
        float xaf = xa - static_cast<float>(xai);
        if (xbi <= xai + 1) {
            // The edge stays within one pixel column on this row.
            float xmf = 0.5f * (xa + xb) - static_cast<float>(xai);
            row[xai] += d - d * xmf;
            row[xai + 1] += d * xmf;
            xbi = xai + 1;
        } else {
            // Spread the trapezoid's area over the columns it crosses.
            float s = 1.0f / (xb - xa);
            // Example: from x = 1.5 to 3.5 with d = 1, s is 0.5 and a0 and am are both 0.0625.
            // Cells 1 to 4 receive 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 1.
            float a0 = 0.5f * s * (1 - xaf) * (1 - xaf);
            float xbf = xb - static_cast<float>(xbi) + 1;
            float am = 0.5f * s * xbf * xbf;
            row[xai] += d * a0;
            if (xbi == xai + 2) {
                row[xai + 1] += d * (1 - a0 - am);
            } else {
                float a1 = s * (1.5f - xaf);
                row[xai + 1] += d * (a1 - a0);
                for (int xi = xai + 2; xi < xbi - 1; ++xi)
                    row[xi] += d * s;
                float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
                row[xbi - 1] += d * (1 - a2 - am);
            }
            row[xbi] += d * am;
        }
        // Sweep reads and clears only this range, so it must include every cell written above or
        // residue would leak into the next shape.
        int& lo = rowMin_[static_cast<size_t>(y)];
        int& hi = rowMax_[static_cast<size_t>(y)];
        lo = std::min(lo, xai);
        hi = std::max(hi, xbi);
        x = xnext;
    }
}

}  // namespace platform
