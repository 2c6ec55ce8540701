#pragma once
// Packed-pixel arithmetic shared by the software renderer. A pixel is a
// uint32_t holding the bytes R, G, B, A in memory order (little-endian
// 0xAABBGGRR). Framebuffer pixels are straight alpha; sources handed to the
// blend functions are premultiplied, which keeps coverage, tint and bilinear
// filtering free of dark fringes.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/Math.h"

namespace platform::pixel {

static_assert(std::endian::native == std::endian::little,
              "pixel packing assumes a little-endian target");

constexpr uint32_t kLanes = 0x00FF00FFu;

constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
constexpr uint32_t R(uint32_t p) {
    return p & 0xFF;
}
constexpr uint32_t G(uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr uint32_t B(uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr uint32_t A(uint32_t p) {
    return p >> 24;
}

// x / 255, rounded, for x in 0..65535.
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t ToByte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Straight colour to a premultiplied packed pixel.
inline uint32_t Premultiply(engine::Color c) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return Pack(ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a));
}

// Scales all four channels of a premultiplied pixel by k/255.
constexpr uint32_t Scale(uint32_t p, uint32_t k) {
    uint32_t rb = (p & kLanes) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    uint32_t ga = ((p >> 8) & kLanes) * k + 0x00800080u;
    ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
    return rb | ga;
}

// Channel-wise product of two premultiplied pixels (tinting).
constexpr uint32_t Multiply(uint32_t p, uint32_t q) {
    return Pack(Div255(R(p) * R(q)), Div255(G(p) * G(q)), Div255(B(p) * B(q)), Div255(A(p) * A(q)));
}

// Source-over onto a destination that is not opaque (rare: only frames
// cleared to a transparent colour); the result is straight alpha again.
[[gnu::noinline]] inline uint32_t OverTranslucent(uint32_t dst, uint32_t src) {
    uint32_t sa = A(src), da = A(dst);
    if (da == 0) {
        // Un-premultiply the source alone.
        return Pack(std::min(255u, (R(src) * 255 + sa / 2) / sa),
                    std::min(255u, (G(src) * 255 + sa / 2) / sa),
                    std::min(255u, (B(src) * 255 + sa / 2) / sa), sa);
    }
    // out = (src + dst*da*(1-sa)) / outA, everything scaled by 255.
    uint32_t dw = da * (255 - sa);   // destination weight
    uint32_t oa255 = sa * 255 + dw;  // output alpha
    uint32_t r = std::min(255u, (R(src) * 255 * 255 + R(dst) * dw + oa255 / 2) / oa255);
    uint32_t g = std::min(255u, (G(src) * 255 * 255 + G(dst) * dw + oa255 / 2) / oa255);
    uint32_t b = std::min(255u, (B(src) * 255 * 255 + B(dst) * dw + oa255 / 2) / oa255);
    return Pack(r, g, b, Div255(oa255));
}

// Source-over of a premultiplied source onto a straight-alpha destination.
inline uint32_t Over(uint32_t dst, uint32_t src) {
    uint32_t sa = A(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    if (A(dst) == 255) return src + Scale(dst, 255 - sa);
    return OverTranslucent(dst, src);
}

}  // namespace platform::pixel
