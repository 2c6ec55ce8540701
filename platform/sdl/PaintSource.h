#pragma once
// A Paint evaluated in framebuffer pixels: a solid premultiplied colour, or
// a linear gradient whose parameter is an affine function of the pixel
// position. Gradients are read from a lookup table and ordered-dithered, so
// soft full-screen backgrounds show no 8-bit banding.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace platform {

class PaintSource {
public:
    PaintSource(const engine::Paint& paint, const engine::Affine& xf);

    bool IsSolid() const { return solid_; }
    uint32_t SolidColor() const { return color_; }  // premultiplied
    bool Opaque() const { return opaque_; }
    bool Invisible() const { return invisible_; }

    // Premultiplied colours of pixels [x0, x0 + n) of row y.
    void Shade(int y, int x0, int n, uint32_t* out) const;

private:
    static constexpr int kLutSize = 1024;
    uint32_t Dithered(int index, uint32_t dither) const;

    bool solid_ = true, opaque_ = false, invisible_ = false;
    uint32_t color_ = 0;
    // t(x, y) = ta_*x + tb_*y + tc_ at pixel centres.
    float ta_ = 0, tb_ = 0, tc_ = 0;
    bool rowConstant_ = false;
    // Premultiplied R, G, B, A in 8.8 fixed point along the gradient.
    std::vector<std::array<uint16_t, 4>> lut_;
};

}  // namespace platform
