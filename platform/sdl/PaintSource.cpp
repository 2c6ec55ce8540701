/*
 * Turns a paint into premultiplied pixels in two stages. The constructor either settles on one
 * flat colour or folds the inverse transform into three gradient coefficients and fills the lookup
 * table. Shade then evaluates those coefficients per pixel, or once per row, and goes through
 * Dithered to reach 8 bits.
 */
#include "platform/sdl/PaintSource.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/PixelOps.h"

namespace platform {

using engine::Color;

namespace {

// 4x4 Bayer thresholds, centred in 0..255.
constexpr uint8_t kBayer[4][4] = {
    {8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

}  // namespace

PaintSource::PaintSource(const engine::Paint& paint, const engine::Affine& xf) {
    Color c1 = paint.color;
    if (!paint.gradient) {
        color_ = pixel::Premultiply(c1);
        opaque_ = pixel::A(color_) == 255;
        invisible_ = pixel::A(color_) == 0;
        return;
    }
    Color c2 = paint.color2;
    engine::Vec2 dir = paint.to - paint.from;
    float len2 = dir.x * dir.x + dir.y * dir.y;
    engine::Affine inv = xf.Inverse();
    // Writing the test as !(len2 > ...) also catches NaN. These cases keep solid_ at its default
    // of true and paint the end colour, so the division by len2 below never sees a tiny value.
    if (!(len2 > 1e-12f) || xf.Determinant() == 0 || !std::isfinite(len2)) {
        color_ = pixel::Premultiply(c2);
        opaque_ = pixel::A(color_) == 255;
        invisible_ = pixel::A(color_) == 0;
        return;
    }
    // t(local) = dot(local - from, dir) / |dir|^2 with local = inv(pixel).
    engine::Vec2 g = dir / len2;
    ta_ = g.x * inv.a + g.y * inv.b;
    tb_ = g.x * inv.c + g.y * inv.d;
    tc_ = g.x * (inv.tx - paint.from.x) + g.y * (inv.ty - paint.from.y);
    // True when t drifts by less than one table step across 4096 pixels, so one sample can stand
    // for a whole row.
    rowConstant_ = std::fabs(ta_) * 4096.0f < 1.0f / kLutSize;
    solid_ = false;
    opaque_ = c1.a >= 1.0f && c2.a >= 1.0f;
    invisible_ = c1.a <= 0.0f && c2.a <= 0.0f;

    // Interpolate premultiplied colours so a fade to transparent keeps its hue.
    auto pm = [](Color c) {
        float a = std::clamp(c.a, 0.0f, 1.0f);
        return Color{std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a,
                     std::clamp(c.b, 0.0f, 1.0f) * a, a};
    };
    Color p1 = pm(c1), p2 = pm(c2);
    lut_.resize(kLutSize);
    for (int i = 0; i < kLutSize; ++i) {
        float t = static_cast<float>(i) / (kLutSize - 1);
        Color c = engine::Lerp(p1, p2, t);
        // Full intensity becomes 255 * 256 = 65280, which still fits 16 bits.
        auto fix = [](float v) { return static_cast<uint16_t>(std::lround(v * 255.0f * 256.0f)); };
        lut_[static_cast<size_t>(i)] = {fix(c.r), fix(c.g), fix(c.b), fix(c.a)};
    }
}

uint32_t PaintSource::Dithered(int index, uint32_t dither) const {
    const auto& e = lut_[static_cast<size_t>(index)];
    // The threshold decides whether the fraction rounds up: 25700 (100.39) gives 100 with 136 but
    // 101 with 168. Full alpha stays 255 under every threshold.
    auto ch = [dither](uint16_t v) { return std::min(255u, (uint32_t{v} + dither) >> 8); };
    return pixel::Pack(ch(e[0]), ch(e[1]), ch(e[2]), ch(e[3]));
}

void PaintSource::Shade(int y, int x0, int n, uint32_t* out) const {
    if (solid_) {
        std::fill(out, out + n, color_);
        return;
    }
    const uint8_t* bayer = kBayer[y & 3];
    float py = static_cast<float>(y) + 0.5f;
    auto index = [](float t) {
        return static_cast<int>(std::clamp(t, 0.0f, 1.0f) * (kLutSize - 1) + 0.5f);
    };
    if (rowConstant_) {
        // One colour per row: only the dither pattern varies along it.
        int i = index(tb_ * py + tc_ + ta_ * (static_cast<float>(x0) + 0.5f));
        uint32_t pattern[4];
        for (int k = 0; k < 4; ++k)
            pattern[k] = Dithered(i, bayer[k]);
        // Indexing by absolute x, not by k, keeps the pattern continuous between neighbouring
        // spans.
        for (int k = 0; k < n; ++k)
            out[k] = pattern[(x0 + k) & 3];
        return;
    }
    float t = ta_ * (static_cast<float>(x0) + 0.5f) + tb_ * py + tc_;
    for (int k = 0; k < n; ++k, t += ta_)
        out[k] = Dithered(index(t), bayer[(x0 + k) & 3]);
}

}  // namespace platform
