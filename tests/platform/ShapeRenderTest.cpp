// Shapes drawn by the software renderer: exact pixel coverage, areas of
// curved shapes, rings, strokes, gradients, blending, transforms, clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/sdl/SoftwareRenderer.h"
#include "tests/platform/FrameProbe.h"

namespace platform {
namespace {

using engine::Affine;
using engine::Color;
using engine::Paint;
using engine::RectF;
using engine::Vec2;
using test::At;
using test::CoveredArea;
using test::FindInk;

// Draws one shape at a time into a small black frame and compares the resulting pixels with values
// worked out by geometry. The checks come in three kinds: single pixels read with At, total
// coverage from CoveredArea, and the bounding box from FindInk. White on opaque black makes the
// red channel a direct reading of coverage, 0 for none and 255 for full. Ink accumulates in the
// frame, so a test that draws a second independent shape has to call BeginFrame again first.
constexpr float kPi = std::numbers::pi_v<float>;
const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

class ShapeRenderTest : public ::testing::Test {
protected:
    SoftwareRenderer r{160, 120};
    void SetUp() override { r.BeginFrame(160, 120, kBlack); }
};

TEST_F(ShapeRenderTest, AlignedRectCoversExactlyItsPixels) {
    r.FillRect({}, {10, 20, 30, 15}, 0, Paint::Solid(kWhite));
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            // Half-open bounds: columns 10 to 39 and rows 20 to 34 are inked, 30 x 15 = 450
            // pixels, with no softening on any edge.
            bool inside = x >= 10 && x < 40 && y >= 20 && y < 35;
            ASSERT_EQ(At(r, x, y).r, inside ? 255 : 0) << x << "," << y;
        }
}

TEST_F(ShapeRenderTest, FractionalEdgesGetPartialCoverage) {
    // Both the fast path (axis-aligned) and the polygon path (a rotation by
    // a full turn is not detected as axis-aligned) must agree.
    for (const Affine& xf : {Affine{}, Affine::Rotate(2 * kPi)}) {
        r.BeginFrame(160, 120, kBlack);
        // Spans x 10.5 to 20.5 and y 20 to 30.25. Column 10 is half covered (127.5), row 30 a
        // quarter (63.75), and their shared pixel an eighth (about 32).
        r.FillRect(xf, {10.5f, 20, 10, 10.25f}, 0, Paint::Solid(kWhite));
        EXPECT_NEAR(At(r, 10, 25).r, 128, 2);  // half of the left column
        EXPECT_EQ(At(r, 15, 25).r, 255);
        EXPECT_NEAR(At(r, 20, 25).r, 128, 2);  // half of the right column
        EXPECT_NEAR(At(r, 15, 30).r, 64, 2);   // a quarter of the last row
        EXPECT_NEAR(At(r, 10, 30).r, 32, 2);   // corner: half of a quarter
        EXPECT_EQ(At(r, 21, 25).r, 0);
        EXPECT_NEAR(CoveredArea(r), 10 * 10.25, 0.2);
    }
}

TEST_F(ShapeRenderTest, RoundedCornersStayClear) {
    RectF rect{20, 20, 100, 60};
    float radius = 20;
    r.FillRect({}, rect, radius, Paint::Solid(kWhite));
    // These are the outermost pixels of the rectangle, whose last column is 119 and last row 79.
    // The centre of pixel (20, 20) lies about 27.6 from the arc centre (40, 40), well beyond the
    // radius of 20.
    for (Vec2 corner : {Vec2{20, 20}, Vec2{119, 20}, Vec2{20, 79}, Vec2{119, 79}})
        EXPECT_EQ(At(r, static_cast<int>(corner.x), static_cast<int>(corner.y)).r, 0);
    EXPECT_EQ(At(r, 70, 20).r, 255);  // middle of the top edge
    EXPECT_EQ(At(r, 20, 50).r, 255);  // middle of the left edge
    // Each corner keeps a quarter disc of its radius-sized square, so the four together lose (4 -
    // pi) * 400, about 343 of the 6000 pixels.
    double expected = rect.w * rect.h - (4 - kPi) * radius * radius;
    EXPECT_NEAR(CoveredArea(r), expected, expected * 0.002);
}

TEST_F(ShapeRenderTest, RadiusIsClampedToHalfTheShorterSide) {
    // A radius of 500 has to act as 20, half of the height. That leaves a 60 x 40 middle and two
    // half discs of radius 20, about 3657 pixels.
    r.FillRect({}, {20, 20, 100, 40}, 500, Paint::Solid(kWhite));  // a pill
    double expected = 60 * 40 + kPi * 20 * 20;
    EXPECT_NEAR(CoveredArea(r), expected, expected * 0.003);
}

struct EllipseCase {
    const char* name;
    Affine xf;
    RectF bounds;
    // Expected area after the transform, not that of bounds: the scaled case has radius 20 in its
    // own units but 40 on screen, hence pi * 1600.
    double area;  // in pixels
};

TEST_F(ShapeRenderTest, EllipseAreaMatchesUnderTransforms) {
    const EllipseCase cases[] = {
        {"small circle", {}, {70, 50, 6, 6}, kPi * 9},
        {"circle", {}, {30, 10, 100, 100}, kPi * 2500},
        {"ellipse", {}, {10, 30, 140, 60}, kPi * 70 * 30},
        {"scaled",
         Affine::Translate({80, 60}) * Affine::Scale({2, 2}),
         {-20, -20, 40, 40},
         kPi * 1600},
        {"rotated ellipse",
         Affine::Translate({80, 60}) * Affine::Rotate(0.7f),
         {-50, -20, 100, 40},
         kPi * 50 * 20},
    };
    for (const auto& c : cases) {
        r.BeginFrame(160, 120, kBlack);
        r.FillEllipse(c.xf, c.bounds, Paint::Solid(kWhite));
        // The constant 0.5 matters for the smallest circle, where 0.5% of 28 pixels would leave
        // only 0.14 for rounding; for the large circle the relative part dominates with about 39.
        EXPECT_NEAR(CoveredArea(r), c.area, c.area * 0.005 + 0.5) << c.name;
    }
}

TEST_F(ShapeRenderTest, OutlineDrawsOnlyARingInsideTheEdge) {
    // The trailing 10 is the outline width, measured inwards from the edge: the ring lies between
    // radii 50 and 40. Pixel (35, 60) is 44.5 from the centre and so inside it, pixel (28, 60) is
    // 51.5 away and outside.
    r.FillEllipse({}, {30, 10, 100, 100}, Paint::Solid(kWhite), 10);
    EXPECT_EQ(At(r, 80, 60).r, 0);    // centre is empty
    EXPECT_EQ(At(r, 35, 60).r, 255);  // inside the ring
    EXPECT_EQ(At(r, 28, 60).r, 0);    // outside the ellipse
    EXPECT_NEAR(CoveredArea(r), kPi * (2500 - 1600), kPi * 900 * 0.01);

    r.BeginFrame(160, 120, kBlack);
    r.FillRect({}, {20, 20, 100, 60}, 0, Paint::Solid(kWhite), 4);
    EXPECT_EQ(At(r, 70, 50).r, 0);
    EXPECT_EQ(At(r, 21, 50).r, 255);
    // A 4 pixel frame inside the edge leaves a hole of 92 x 52, so 6000 - 4784 = 1216 pixels stay
    // inked.
    EXPECT_NEAR(CoveredArea(r), 100 * 60 - 92 * 52, 2);
}

TEST_F(ShapeRenderTest, PolylineCoversItsPathAndNothingFarFromIt) {
    std::vector<Vec2> pts{{20, 100}, {60, 20}, {100, 100}, {140, 30}};
    float width = 12;
    r.StrokePolyline({}, pts, width, Paint::Solid(kWhite));
    // Shortest distance from a point to the path, found by projecting it onto each segment. It
    // serves as an independent model of the stroke, against which every pixel is compared.
    auto distanceToPath = [&](Vec2 p) {
        float best = INFINITY;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec2 a = pts[i], d = pts[i + 1] - a;
            // Clamping t keeps the nearest point on the segment. Past an end the distance is taken
            // to the end point itself, which gives the model round caps and joins.
            float t = std::clamp(((p - a).x * d.x + (p - a).y * d.y) / (d.x * d.x + d.y * d.y),
                                 0.0f, 1.0f);
            best = std::min(best, engine::Distance(p, a + d * t));
        }
        return best;
    };
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            float dist =
                distanceToPath({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            int v = At(r, x, y).r;
            // Pixels between 5 and 7 from the path are left unchecked, because the edge at 6 may
            // cover them only partly.
            if (dist < width / 2 - 1) {
                ASSERT_EQ(v, 255) << x << "," << y;
            }
            if (dist > width / 2 + 1) {
                ASSERT_EQ(v, 0) << x << "," << y;
            }
        }
}

TEST_F(ShapeRenderTest, StraightStrokeAreaIsLengthTimesWidthPlusCaps) {
    // The middle point lies on the straight line, so its join must add no area. The expected total
    // is a 100 x 20 body plus two half discs of radius 10, about 2314.
    r.StrokePolyline({}, {{30, 60}, {80, 60}, {130, 60}}, 20, Paint::Solid(kWhite));
    double expected = 100 * 20 + kPi * 100;
    EXPECT_NEAR(CoveredArea(r), expected, expected * 0.005);
}

TEST_F(ShapeRenderTest, StrokeWidthFollowsTheTransform) {
    // On screen the width becomes 10 and the path runs from x = 40 to 120. A round cap of 5 at
    // each end brings the ink to 90 columns.
    r.StrokePolyline(Affine::Scale({2, 2}), {{20, 30}, {60, 30}}, 5, Paint::Solid(kWhite));
    auto ink = FindInk(r, 0, 128);
    EXPECT_EQ(ink.Height(), 10);
    EXPECT_EQ(ink.Width(), 90);
}

TEST_F(ShapeRenderTest, GradientHitsItsEndpointColours) {
    Color top{0.9f, 0.2f, 0.1f, 1}, bottom{0.1f, 0.3f, 0.8f, 1};
    // Vertical (rows of one colour) and horizontal (per-pixel) gradients.
    struct Case {
        Vec2 from, to;
        Vec2 nearFrom, nearTo;
    };
    for (const Case& c :
         {Case{{0, 0}, {0, 120}, {80, 0}, {80, 119}}, Case{{0, 0}, {160, 0}, {0, 60}, {159, 60}}}) {
        r.BeginFrame(160, 120, kBlack);
        // Both gradients run the full length of the frame, so the near pixels sit half a pixel
        // from the ends and (80, 60) is halfway along either one.
        r.FillRect({}, {0, 0, 160, 120}, 0, Paint::Linear(top, c.from, bottom, c.to));
        auto a = At(r, static_cast<int>(c.nearFrom.x), static_cast<int>(c.nearFrom.y));
        auto b = At(r, static_cast<int>(c.nearTo.x), static_cast<int>(c.nearTo.y));
        // Channel values times 255: 0.9 gives 230, 0.1 gives 26 and 0.8 gives 204. Halfway, red is
        // 0.5, or 128.
        EXPECT_NEAR(a.r, 230, 3);
        EXPECT_NEAR(a.b, 26, 3);
        EXPECT_NEAR(b.r, 26, 3);
        EXPECT_NEAR(b.b, 204, 3);
        auto mid = At(r, 80, 60);
        EXPECT_NEAR(mid.r, 128, 3);
        EXPECT_EQ(mid.a, 255);
    }
}

TEST_F(ShapeRenderTest, GradientIsDitheredNotBanded) {
    // A gradient too shallow for 8 bits: along a row the pixels mix two
    // neighbouring levels (never more), so the average follows the gradient.
    Color a{0.5f, 0.5f, 0.5f, 1}, b{0.52f, 0.5f, 0.5f, 1};
    // Red runs from 127.5 to 132.6, only about five levels over 120 rows. Without dithering each
    // row would hold a single value.
    r.FillRect({}, {0, 0, 160, 120}, 0, Paint::Linear(a, {0, 0}, b, {0, 120}));
    int mixedRows = 0;
    for (int y = 0; y < r.Height(); ++y) {
        int lo = 255, hi = 0;
        for (int x = 0; x < 8; ++x) {
            lo = std::min(lo, At(r, x, y).r);
            hi = std::max(hi, At(r, x, y).r);
        }
        ASSERT_LE(hi - lo, 1) << y;
        // The assertion above limits the difference to 0 or 1, so the sum is the number of rows
        // that mix two levels.
        mixedRows += hi - lo;
    }
    EXPECT_GT(mixedRows, 40);
}

TEST_F(ShapeRenderTest, GradientPaintWorksOnCurvedShapes) {
    // The gradient follows frame coordinates, and the circle spans the full height. Row 5 should
    // be near 243 and row 114 near 12.
    r.FillEllipse({}, {20, 0, 120, 120}, Paint::Linear(kWhite, {0, 0}, kBlack, {0, 120}));
    EXPECT_GT(At(r, 80, 5).r, 225);
    EXPECT_LT(At(r, 80, 114).r, 30);
}

TEST_F(ShapeRenderTest, SourceOverBlendingInStraightAlpha) {
    r.BeginFrame(160, 120, {0, 0, 1, 1});
    r.FillRect({}, {0, 0, 10, 10}, 0, Paint::Solid({1, 0, 0, 0.5f}));
    auto p = At(r, 5, 5);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 127, 1);
    EXPECT_EQ(p.a, 255);

    // Onto a transparent frame the colour keeps its value, not a darkened one.
    r.BeginFrame(160, 120, {0, 0, 0, 0});
    r.FillRect({}, {0, 0, 10, 10}, 0, Paint::Solid({1, 0.5f, 0, 0.5f}));
    p = At(r, 5, 5);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.a, 128, 1);
    // Two half-transparent layers: alpha 0.75, colour the weighted mix.
    r.FillRect({}, {0, 0, 10, 10}, 0, Paint::Solid({0, 0, 1, 0.5f}));
    p = At(r, 5, 5);
    EXPECT_NEAR(p.a, 191, 1);
    EXPECT_NEAR(p.r, 85, 2);
    EXPECT_NEAR(p.b, 170, 2);
}

TEST_F(ShapeRenderTest, TransformsMoveTheInkWhereExpected) {
    // A 40x10 bar rotated a quarter turn about (80, 60) becomes a 10x40 bar.
    Affine xf = Affine::Translate({80, 60}) * Affine::Rotate(kPi / 2);
    r.FillRect(xf, {0, -5, 40, 10}, 0, Paint::Solid(kWhite));
    auto ink = FindInk(r, 0, 128);
    EXPECT_EQ(ink.minX, 75);
    EXPECT_EQ(ink.maxX, 84);
    EXPECT_EQ(ink.minY, 60);
    EXPECT_EQ(ink.maxY, 99);
    // The reference-space mapping flips y: a rect near the bottom in
    // reference units lands near the bottom row.
    r.BeginFrame(160, 120, kBlack);
    // This matrix maps y to 120 - y, turning the range 0 to 10 into rows 110 to 119.
    r.FillRect({1, 0, 0, -1, 0, 120}, {0, 0, 20, 10}, 0, Paint::Solid(kWhite));
    ink = FindInk(r, 0, 128);
    EXPECT_EQ(ink.minY, 110);
    EXPECT_EQ(ink.maxY, 119);
}

TEST_F(ShapeRenderTest, ShapesOutsideOrDegenerateAreHarmless) {
    const float nan = std::nanf("");
    // The visible corner ends at (50, 50) with radius 10, so pixel (49, 49) falls outside the arc
    // while (0, 0) is well inside.
    r.FillRect({}, {-50, -50, 100, 100}, 10, Paint::Solid(kWhite));  // clipped at the corner
    EXPECT_EQ(At(r, 0, 0).r, 255);
    EXPECT_EQ(At(r, 49, 49).r, 0);
    r.BeginFrame(160, 120, kBlack);
    r.FillEllipse({}, {1e9f, 1e9f, 10, 10}, Paint::Solid(kWhite));
    // The frame lies deep within this huge ellipse. Its 5 pixel outline passes millions of pixels
    // away, so nothing may show, not even a faint fill.
    r.FillEllipse({}, {-1e7f, -1e7f, 2e7f, 2e7f}, Paint::Solid({1, 1, 1, 0.5f}), 5);
    r.FillRect({}, {10, 10, nan, 10}, 0, Paint::Solid(kWhite));
    r.FillRect(Affine::Scale({0, 0}), {10, 10, 10, 10}, 3, Paint::Solid(kWhite));
    r.StrokePolyline({}, {{10, 10}, {nan, 5}}, 3, Paint::Solid(kWhite));
    // Two equal points leave no direction to stroke along, yet the round caps still form a disc of
    // diameter 4 that fully covers pixel (10, 10).
    r.StrokePolyline({}, {{10, 10}, {10, 10}}, 4, Paint::Solid(kWhite));  // a dot
    r.StrokePolyline({}, {}, 4, Paint::Solid(kWhite));
    EXPECT_GT(At(r, 10, 10).r, 200);
    EXPECT_EQ(At(r, 100, 100).r, 0);
}

}  // namespace
}  // namespace platform
