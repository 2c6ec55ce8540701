// Fitting a 1080x1920 framebuffer into windows of any shape, and mapping
// window points back to reference space.

#include "platform/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using engine::Vec2;

TEST(LetterboxTest, FitsKeepingAspectAndCentred) {
    struct Case {
        int w, h;
        int x, y, dw, dh;
    };
    const Case cases[] = {
        {1080, 1920, 0, 0, 1080, 1920},   // exact
        {540, 960, 0, 0, 540, 960},       // half
        {1920, 1080, 656, 0, 608, 1080},  // landscape: bars left and right
        {1000, 1000, 218, 0, 563, 1000},
        {540, 2000, 0, 520, 540, 960},  // tall: bars top and bottom
        {3000, 100, 1472, 0, 56, 100},
        {1, 1, 0, 0, 1, 1},
        {0, -5, 0, 0, 1, 1},  // nonsense sizes act as 1x1
    };
    for (const auto& c : cases) {
        Letterbox lb(c.w, c.h, 1080, 1920);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(lb.X(), c.x);
        EXPECT_EQ(lb.Y(), c.y);
        EXPECT_EQ(lb.Width(), c.dw);
        EXPECT_EQ(lb.Height(), c.dh);
    }
}

TEST(LetterboxTest, MapsWindowPointsToReferenceSpace) {
    const Vec2 ref{1080, 1920};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}, std::pair{3000, 100},
                        std::pair{1, 1}, std::pair{100, 3000}}) {
        Letterbox lb(w, h, 1080, 1920);
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        float x0 = static_cast<float>(lb.X()), y0 = static_cast<float>(lb.Y());
        float x1 = x0 + static_cast<float>(lb.Width()), y1 = y0 + static_cast<float>(lb.Height());
        // Corners of the picture: top-left is (0, 1920) with y up.
        EXPECT_EQ(lb.WindowToReference({x0, y0}, ref), Vec2(0, 1920));
        EXPECT_EQ(lb.WindowToReference({x1, y1}, ref), Vec2(1080, 0));
        Vec2 mid = lb.WindowToReference({(x0 + x1) / 2, (y0 + y1) / 2}, ref);
        EXPECT_NEAR(mid.x, 540, 1e-3);
        EXPECT_NEAR(mid.y, 960, 1e-3);
        // Points on the bars, or outside the window, clamp to the edge.
        Vec2 far = lb.WindowToReference({-1e6f, 1e6f}, ref);
        EXPECT_EQ(far, Vec2(0, 0));
    }
    // A framebuffer smaller than the reference (rendering at window size).
    Letterbox lb(540, 960, 540, 960);
    EXPECT_EQ(lb.WindowToReference({135, 240}, {1080, 1920}), Vec2(270, 1440));
    EXPECT_EQ(lb.WindowToContent({135, 240}), Vec2(135, 240));
}

}  // namespace
}  // namespace platform
