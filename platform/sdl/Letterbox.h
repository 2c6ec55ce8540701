#pragma once
// Where a W x H framebuffer appears inside a window when it is scaled to
// fit with its aspect ratio kept (black bars on the other axis), and the
// way back: window points to framebuffer pixels (y down) and to the
// reference space (y up, origin lower-left). Points on the bars clamp to
// the nearest edge, so a drag that leaves the picture keeps tracking.

#include "engine/Math.h"

namespace platform {

class Letterbox {
public:
    // Sizes below 1 are treated as 1, so the mapping is always defined.
    Letterbox(int windowWidth, int windowHeight, int contentWidth, int contentHeight);

    // Destination rectangle in window pixels; at least 1 x 1.
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return w_; }
    int Height() const { return h_; }

    engine::Vec2 WindowToContent(engine::Vec2 window) const;
    // `reference` is the size of the reference space the content shows.
    engine::Vec2 WindowToReference(engine::Vec2 window, engine::Vec2 reference) const;

private:
    int contentW_, contentH_;
    int x_ = 0, y_ = 0, w_ = 1, h_ = 1;
};

}  // namespace platform
