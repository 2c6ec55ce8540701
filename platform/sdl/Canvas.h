#pragma once
// The RGBA framebuffer (straight alpha) and the ways pixels get onto it:
// coverage spans filled with a paint, axis-aligned rectangles with
// fractional edges, 8-bit masks (text) and premultiplied images, the last
// two either at an integer offset or through a bilinear affine mapping.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "platform/sdl/AlphaMask.h"
#include "platform/sdl/Rasterizer.h"

namespace platform {

class PaintSource;

class Canvas {
public:
    void Reset(int width, int height, engine::Color clear);
    // Limits every later fill and blend to [x0, x1) x [y0, y1) (clipped to
    // the canvas) and, with `clear`, fills that box with it first.
    void SetClip(int x0, int y0, int x1, int y1);
    void ClearClip() { SetClip(0, 0, width_, height_); }
    void FillClip(engine::Color clear);
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    void FillSpan(int y, int x0, int x1, uint8_t coverage, const PaintSource& paint);
    void FillSpans(const std::vector<CoverageSpan>& spans, const PaintSource& paint);
    // Pixel-space rectangle [x0, x1) x [y0, y1) with partial edge pixels.
    void FillRect(float x0, float y0, float x1, float y1, const PaintSource& paint);

    // `color` is premultiplied; the mask's top-left pixel lands on (dx, dy).
    void BlendMask(const AlphaMask& mask, int dx, int dy, uint32_t color);
    // `maskToPixels` maps mask pixel coordinates to framebuffer pixels.
    void BlendMaskAffine(const AlphaMask& mask, const engine::Affine& maskToPixels, uint32_t color);
    // Premultiplied `image` of w x h, multiplied by the premultiplied `tint`.
    void BlendImageAffine(const uint32_t* image, int w, int h, const engine::Affine& imageToPixels,
                          uint32_t tint);

private:
    // Destination pixel box of a w x h source under `m`, clipped; false
    // when nothing is visible.
    bool AffineBounds(int w, int h, const engine::Affine& m, int& x0, int& y0, int& x1,
                      int& y1) const;

    int width_ = 0, height_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // clip box
    bool opaque_ = true;                         // every pixel has alpha 255
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> scratch_;
};

}  // namespace platform
