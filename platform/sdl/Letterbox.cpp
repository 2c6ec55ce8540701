/*
 * Fits the content into the window once, in the constructor, then maps points back through the
 * stored rectangle.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox::Letterbox(int windowWidth, int windowHeight, int contentWidth, int contentHeight)
    : contentW_(std::max(1, contentWidth)), contentH_(std::max(1, contentHeight)) {
    int ww = std::max(1, windowWidth), wh = std::max(1, windowHeight);
    double scale =
        std::min(static_cast<double>(ww) / contentW_, static_cast<double>(wh) / contentH_);
    // Rounding could give 0 or overshoot the window, hence the clamp. A 400 x 300 content in a
    // 1000 x 600 window scales by 2 to 800 x 600 at x = 100.
    w_ = std::clamp(static_cast<int>(std::lround(contentW_ * scale)), 1, ww);
    h_ = std::clamp(static_cast<int>(std::lround(contentH_ * scale)), 1, wh);
    x_ = (ww - w_) / 2;
    y_ = (wh - h_) / 2;
}

engine::Vec2 Letterbox::WindowToContent(engine::Vec2 p) const {
    float u =
        (p.x - static_cast<float>(x_)) * static_cast<float>(contentW_) / static_cast<float>(w_);
    float v =
        (p.y - static_cast<float>(y_)) * static_cast<float>(contentH_) / static_cast<float>(h_);
    // NaN would pass through std::clamp unchanged, so it is replaced first; infinities become 0 as
    // well.
    if (!std::isfinite(u)) u = 0;
    if (!std::isfinite(v)) v = 0;
    return {std::clamp(u, 0.0f, static_cast<float>(contentW_)),
            std::clamp(v, 0.0f, static_cast<float>(contentH_))};
}

engine::Vec2 Letterbox::WindowToReference(engine::Vec2 p, engine::Vec2 reference) const {
    engine::Vec2 c = WindowToContent(p);
    float sx = reference.x / static_cast<float>(contentW_);
    float sy = reference.y / static_cast<float>(contentH_);
    // Content y = 0 is the top, which maps to reference.y.
    return {c.x * sx, reference.y - c.y * sy};
}

}  // namespace platform
