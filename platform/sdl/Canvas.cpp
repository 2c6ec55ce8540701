/*
 * Paints spans, rectangles, coverage masks and transformed images into one buffer of packed 32-bit
 * pixels held row by row. Reset sizes the buffer and clears the clip, and must come before
 * drawing; SetClip then narrows the half-open clip rectangle that the drawing methods respect.
 * FillRect and FillSpans break shapes into FillSpan calls, which take their colour from a
 * PaintSource, while the mask and image methods write pixels themselves. The affine pair asks
 * AffineBounds for the area to visit and maps the pixels there back through the inverse matrix.
 */
#include "platform/sdl/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/PaintSource.h"
#include "platform/sdl/PixelOps.h"

namespace platform {

using engine::Affine;
using engine::Vec2;

void Canvas::Reset(int width, int height, engine::Color clear) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // The clear colour is stored as it is (straight alpha).
    uint32_t c = pixel::Pack(pixel::ToByte(clear.r), pixel::ToByte(clear.g), pixel::ToByte(clear.b),
                             pixel::ToByte(clear.a));
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), c);
    // Source-over onto opaque pixels stays opaque, so this holds all frame.
    opaque_ = pixel::A(c) == 255;
    ClearClip();
}

void Canvas::SetClip(int x0, int y0, int x1, int y1) {
    cx0_ = std::clamp(x0, 0, width_);
    cy0_ = std::clamp(y0, 0, height_);
    // The lower clamp bound is the clipped start, so reversed edges give an empty area, never a
    // negative one: at width 100, x from 40 to 20 ends as 40 to 40.
    cx1_ = std::clamp(x1, cx0_, width_);
    cy1_ = std::clamp(y1, cy0_, height_);
}

// Overwrites the pixels instead of blending, so a translucent colour ends the canvas's opaque
// state; a later opaque fill does not restore it, only Reset can.
void Canvas::FillClip(engine::Color clear) {
    uint32_t c = pixel::Pack(pixel::ToByte(clear.r), pixel::ToByte(clear.g), pixel::ToByte(clear.b),
                             pixel::ToByte(clear.a));
    for (int y = cy0_; y < cy1_; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        std::fill(row + cx0_, row + cx1_, c);
    }
    // The frame stays opaque only if this part is too.
    opaque_ = opaque_ && pixel::A(c) == 255;
}

void Canvas::FillSpan(int y, int x0, int x1, uint8_t coverage, const PaintSource& paint) {
    if (y < cy0_ || y >= cy1_) return;
    x0 = std::max(x0, cx0_);
    x1 = std::min(x1, cx1_);
    if (x0 >= x1 || coverage == 0) return;
    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    int n = x1 - x0;
    if (paint.IsSolid()) {
        uint32_t src = pixel::Scale(paint.SolidColor(), coverage);
        uint32_t sa = pixel::A(src);
        if (sa == 255) {
            std::fill(row + x0, row + x1, src);
        } else if (sa > 0) {
            // The share of the old pixel that shows through: a source alpha of 64 keeps 191 of
            // 255.
            uint32_t keep = 255 - sa;
            if (opaque_) {
                // Branch-free so the compiler can vectorise it.
                for (int x = x0; x < x1; ++x)
                    row[x] = src + pixel::Scale(row[x], keep);
            } else {
                for (int x = x0; x < x1; ++x)
                    row[x] = pixel::Over(row[x], src);
            }
        }
        return;
    }
    // Shading straight into the row overwrites it, so this is right only when nothing underneath
    // can show through. Otherwise the paint goes to scratch_ and is blended pixel by pixel.
    if (coverage == 255 && paint.Opaque()) {
        paint.Shade(y, x0, n, row + x0);
        return;
    }
    if (scratch_.size() < static_cast<size_t>(n)) scratch_.resize(static_cast<size_t>(n));
    paint.Shade(y, x0, n, scratch_.data());
    for (int i = 0; i < n; ++i) {
        uint32_t src = coverage == 255 ? scratch_[static_cast<size_t>(i)]
                                       : pixel::Scale(scratch_[static_cast<size_t>(i)], coverage);
        row[x0 + i] = pixel::Over(row[x0 + i], src);
    }
}

void Canvas::FillSpans(const std::vector<CoverageSpan>& spans, const PaintSource& paint) {
    for (const CoverageSpan& s : spans)
        FillSpan(s.y, s.x0, s.x1, s.coverage, paint);
}

void Canvas::FillRect(float x0, float y0, float x1, float y1, const PaintSource& paint) {
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, static_cast<float>(width_));
    y1 = std::min(y1, static_cast<float>(height_));
    // Written as negations so that NaN edges are rejected too, before the conversions to int
    // below.
    if (!(x0 < x1) || !(y0 < y1)) return;
    int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
    int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1));
    // Rows outside the clip are skipped whole (FillSpan clips the columns).
    const int ry0 = std::max(iy0, cy0_), ry1 = std::min(iy1, cy1_);
    // Coverage of the first and last column; interior columns are full.
    float left = std::min(x1, static_cast<float>(ix0 + 1)) - x0;
    // From x 2.25 to 5.5, ix0 is 2 and ix1 is 6: column 2 gets 0.75, columns 3 and 4 are full,
    // column 5 gets 0.5.
    float right = x1 - std::max(x0, static_cast<float>(ix1 - 1));
    for (int y = ry0; y < ry1; ++y) {
        // The part of this row's height inside the rectangle; multiplied by the column's share it
        // gives the covered area, so 0.75 by 1 becomes 191.
        float cy = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
        auto cov = [cy](float cx) {
            return static_cast<uint8_t>(std::clamp(cx * cy, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        // With a single column the left and right edges fall into the same pixel, which must be
        // blended once with the whole width.
        if (ix1 - ix0 == 1) {
            FillSpan(y, ix0, ix1, cov(x1 - x0), paint);
            continue;
        }
        FillSpan(y, ix0, ix0 + 1, cov(left), paint);
        if (ix1 - ix0 > 2) FillSpan(y, ix0 + 1, ix1 - 1, cov(1), paint);
        FillSpan(y, ix1 - 1, ix1, cov(right), paint);
    }
}

void Canvas::BlendMask(const AlphaMask& mask, int dx, int dy, uint32_t color) {
    int x0 = std::max(cx0_, dx), x1 = std::min(cx1_, dx + mask.width);
    int y0 = std::max(cy0_, dy), y1 = std::min(cy1_, dy + mask.height);
    if (x0 >= x1 || y0 >= y1 || pixel::A(color) == 0) return;
    for (int y = y0; y < y1; ++y) {
        // dx and dy place the mask's top left corner and are subtracted to get back to mask
        // positions; the clip may cut off its first rows or columns.
        const uint8_t* src =
            mask.alpha.data() + static_cast<size_t>(y - dy) * static_cast<size_t>(mask.width);
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        // Text masks are mostly empty: skip eight clear pixels at a time.
        int x = x0;
        while (x < x1) {
            // Eight bytes are read only where eight columns remain, which keeps the read inside
            // this mask row; a shorter tail goes pixel by pixel.
            if (x + 8 <= x1) {
                uint64_t eight;
                std::memcpy(&eight, src + (x - dx), sizeof eight);
                if (eight == 0) {
                    x += 8;
                    continue;
                }
            }
            int end = std::min(x1, x + 8);
            for (; x < end; ++x) {
                uint32_t m = src[x - dx];
                if (m == 0) continue;
                row[x] = pixel::Over(row[x], m == 255 ? color : pixel::Scale(color, m));
            }
        }
    }
}

bool Canvas::AffineBounds(int w, int h, const Affine& m, int& x0, int& y0, int& x1, int& y1) const {
    Vec2 corners[4] = {m.Apply({0, 0}), m.Apply({static_cast<float>(w), 0}),
                       m.Apply({0, static_cast<float>(h)}),
                       m.Apply({static_cast<float>(w), static_cast<float>(h)})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // An affine map turns the rectangle into a parallelogram, so the four corners give its full
    // extent.
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY))
        return false;
    // One extra pixel around for the bilinear fade at the border.
    x0 = static_cast<int>(std::max(static_cast<float>(cx0_), std::floor(minX) - 1));
    y0 = static_cast<int>(std::max(static_cast<float>(cy0_), std::floor(minY) - 1));
    x1 = static_cast<int>(std::min(static_cast<float>(cx1_), std::ceil(maxX) + 1));
    y1 = static_cast<int>(std::min(static_cast<float>(cy1_), std::ceil(maxY) + 1));
    // A zero determinant is refused because both callers go on to invert the matrix.
    return x0 < x1 && y0 < y1 && m.Determinant() != 0;
}

void Canvas::BlendMaskAffine(const AlphaMask& mask, const Affine& m, uint32_t color) {
    int x0, y0, x1, y1;
    if (mask.width <= 0 || mask.height <= 0 || pixel::A(color) == 0) return;
    if (!AffineBounds(mask.width, mask.height, m, x0, y0, x1, y1)) return;
    Affine inv = m.Inverse();
    int w = mask.width, h = mask.height;
    auto at = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return mask.alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            // Texel centres sit at +0.5.
            float u = inv.a * px + inv.c * py + inv.tx - 0.5f;
            float v = inv.b * px + inv.d * py + inv.ty - 0.5f;
            // Between -1 and 0, and past the last texel's centre, the sample still mixes with the
            // zero coverage outside, which makes the edge fade out.
            if (u <= -1 || v <= -1 || u >= static_cast<float>(w) || v >= static_cast<float>(h))
                continue;
            // floor rather than a plain cast, since u can be negative: -0.25 gives texel -1 with
            // weight 192 of 256 on texel 0.
            float fu0 = std::floor(u), fv0 = std::floor(v);
            int iu = static_cast<int>(fu0), iv = static_cast<int>(fv0);
            uint32_t fu = static_cast<uint32_t>((u - fu0) * 256.0f);
            uint32_t fv = static_cast<uint32_t>((v - fv0) * 256.0f);
            uint32_t top = at(iu, iv) * (256 - fu) + at(iu + 1, iv) * fu;
            uint32_t bot = at(iu, iv + 1) * (256 - fu) + at(iu + 1, iv + 1) * fu;
            // Both weight pairs sum to 256, so the total is scaled by 65536; adding 32768 rounds
            // to nearest, and full coverage stays 255.
            uint32_t cov = (top * (256 - fv) + bot * fv + 32768) >> 16;
            if (cov == 0) continue;
            row[x] = pixel::Over(row[x], pixel::Scale(color, std::min(cov, 255u)));
        }
    }
}

void Canvas::BlendImageAffine(const uint32_t* image, int w, int h, const Affine& m, uint32_t tint) {
    int x0, y0, x1, y1;
    if (w <= 0 || h <= 0 || pixel::A(tint) == 0) return;
    if (!AffineBounds(w, h, m, x0, y0, x1, y1)) return;
    Affine inv = m.Inverse();
    // Samples clamp to the edge texels; the image's outline is anti-aliased
    // by coverage instead, so edges stay one pixel soft at any magnification.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return image[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    // Bilinear blend of two packed pixels with weight f/256 on `q`.
    auto mix = [](uint32_t p, uint32_t q, uint32_t f) {
        // kLanes picks two of the four channels, so each product blends a pair at once. The first
        // pair is shifted back down; the second is already in its upper position and only needs
        // masking.
        uint32_t rb = ((p & pixel::kLanes) * (256 - f) + (q & pixel::kLanes) * f) >> 8;
        uint32_t ga = (((p >> 8) & pixel::kLanes) * (256 - f) + ((q >> 8) & pixel::kLanes) * f);
        return (rb & pixel::kLanes) | (ga & ~pixel::kLanes);
    };
    bool plainTint = tint == 0xFFFFFFFFu;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            float qx = inv.a * px + inv.c * py + inv.tx;
            float qy = inv.b * px + inv.d * py + inv.ty;
            // sx turns the distance to the nearer edge from texels into canvas pixels. At sx 4, a
            // centre on the edge gets 0.5, one 0.125 texels inside gets 1 and one 0.125 outside
            // gets 0.
            float cx = std::clamp(std::min(qx, fw - qx) * sx + 0.5f, 0.0f, 1.0f);
            float cy = std::clamp(std::min(qy, fh - qy) * sy + 0.5f, 0.0f, 1.0f);
            uint32_t cov = static_cast<uint32_t>(cx * cy * 255.0f + 0.5f);
            if (cov == 0) continue;
            // Held within the texel centres, so a pixel beyond the outline repeats the edge colour
            // and fades only through cov. At the last texel iu + 1 is out of range, and `at`
            // clamps it.
            float u = std::clamp(qx - 0.5f, 0.0f, fw - 1), v = std::clamp(qy - 0.5f, 0.0f, fh - 1);
            float fu0 = std::floor(u), fv0 = std::floor(v);
            int iu = static_cast<int>(fu0), iv = static_cast<int>(fv0);
            uint32_t fu = static_cast<uint32_t>((u - fu0) * 256.0f);
            uint32_t fv = static_cast<uint32_t>((v - fv0) * 256.0f);
            uint32_t top = mix(at(iu, iv), at(iu + 1, iv), fu);
            uint32_t bot = mix(at(iu, iv + 1), at(iu + 1, iv + 1), fu);
            uint32_t src = mix(top, bot, fv);
            if (!plainTint) src = pixel::Multiply(src, tint);
            if (cov < 255) src = pixel::Scale(src, cov);
            if (pixel::A(src) == 0) continue;
            row[x] = pixel::Over(row[x], src);
        }
    }
}

}  // namespace platform
