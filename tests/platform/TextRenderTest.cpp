// Text through the software renderer: placement by alignment, agreement of
// MeasureText with the ink, CJK fallback, missing fonts, transforms.

#include <gtest/gtest.h>

#include <numbers>

#include "engine/Log.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/platform/FrameProbe.h"

namespace platform {
namespace {

using engine::Affine;
using engine::HAlign;
using engine::RectF;
using engine::TextStyle;
using engine::VAlign;
using test::At;
using test::FindInk;

// Draws black text on a white frame and checks where the ink lands, since exact glyph shapes
// depend on the font. Most tests follow one path: build a TextStyle with Style(), draw it, then
// read the bounding box through Ink(). MeasureText is held against that same ink, so layout and
// drawing cannot drift apart unnoticed. Drawings pile up in the frame, and Clear() has to run
// between two that are compared.
constexpr int kW = 400, kH = 200;

class TextRenderTest : public ::testing::Test {
protected:
    SoftwareRenderer r{kW, kH};
    void SetUp() override { Clear(); }
    void Clear() { r.BeginFrame(kW, kH, {1, 1, 1, 1}); }
    static TextStyle Style(float size, HAlign h = HAlign::Center, VAlign v = VAlign::Middle) {
        TextStyle s;
        s.size = size;
        s.hAlign = h;
        s.vAlign = v;
        return s;
    }
    // The 255 corresponds to the white that Clear() fills the frame with.
    test::Ink Ink() { return FindInk(r, 255, 40); }
};

TEST_F(TextRenderTest, AlignmentPlacesInkInsideTheBox) {
    const RectF box{50, 40, 300, 120};
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right})
        for (VAlign v : {VAlign::Top, VAlign::Middle, VAlign::Bottom}) {
            Clear();
            r.DrawText({}, box, "Hello", Style(32, h, v));
            auto ink = Ink();
            SCOPED_TRACE(testing::Message()
                         << "h=" << static_cast<int>(h) << " v=" << static_cast<int>(v));
            ASSERT_FALSE(ink.Empty());
            EXPECT_GE(ink.minX, 50);
            EXPECT_LT(ink.maxX, 350);
            EXPECT_GE(ink.minY, 40);
            EXPECT_LT(ink.maxY, 160);
            if (h == HAlign::Left) {
                EXPECT_LE(ink.minX, 50 + 6);
            }
            if (h == HAlign::Center) {
                // The box runs from x 50 to 350 and y 40 to 160, which puts its centre at (200,
                // 100).
                EXPECT_NEAR(ink.CenterX(), 200, 3);
            }
            if (h == HAlign::Right) {
                EXPECT_GE(ink.maxX, 350 - 6);
            }
            // Capitals and lower case sit a few pixels below the top of the
            // line box and well above its bottom (descender room).
            if (v == VAlign::Top) {
                EXPECT_LE(ink.minY, 40 + 12);
            }
            if (v == VAlign::Middle) {
                EXPECT_NEAR(ink.CenterY(), 100, 6);
            }
            if (v == VAlign::Bottom) {
                EXPECT_GE(ink.maxY, 160 - 14);
            }
        }
}

TEST_F(TextRenderTest, MeasureTextAgreesWithTheInk) {
    for (const char* text : {"Word Connect", "WORDS", "Level 12", "正在加载"}) {
        TextStyle s = Style(40, HAlign::Left, VAlign::Top);
        engine::Vec2 m = r.MeasureText(text, s);
        Clear();
        // Drawing from the top left corner at (0, 0) lets the measured size be compared directly
        // with ink coordinates.
        r.DrawText({}, {0, 0, kW, kH}, text, s);
        auto ink = Ink();
        SCOPED_TRACE(text);
        ASSERT_FALSE(ink.Empty());
        // Advance width versus ink: only the side bearings differ.
        EXPECT_NEAR(static_cast<float>(ink.Width()), m.x, 8);
        EXPECT_LE(ink.maxX, static_cast<int>(m.x) + 2);
        EXPECT_LE(ink.maxY, static_cast<int>(m.y));
        // A single line at size 40 must be taller than the size itself but less than one and a
        // half times as tall.
        EXPECT_GT(m.y, 40);
        EXPECT_LT(m.y, 60);
    }
    // Empty text measures zero in both directions, without even the height of one line.
    EXPECT_EQ(r.MeasureText("", Style(40)), engine::Vec2(0, 0));
}

TEST_F(TextRenderTest, WrappedTextStaysInsideItsWidthAndMeasuresAllLines) {
    TextStyle s = Style(24, HAlign::Left, VAlign::Top);
    s.wrap = true;
    const std::string text = "find every word hidden in the wheel to finish the level";
    // A single short word supplies the height of one line, the unit for the checks below.
    engine::Vec2 oneLine = r.MeasureText("find", s);
    engine::Vec2 m = r.MeasureText(text, s, 200);
    EXPECT_LE(m.x, 200);
    EXPECT_GE(m.y, 3 * oneLine.y);
    r.DrawText({}, {20, 10, 200, 190}, text, s);
    auto ink = Ink();
    EXPECT_GE(ink.minX, 20);
    EXPECT_LE(ink.maxX, 222);
    // The box starts at y = 10, so this is the depth of the ink below its top. Half a line of
    // slack allows for the empty space under the last baseline.
    EXPECT_NEAR(static_cast<float>(ink.maxY - 10), m.y, oneLine.y * 0.5f);

    s.lineSpacing = 1.5f;
    engine::Vec2 spaced = r.MeasureText(text, s, 200);
    // Recovers the line count from the unspaced height. Spacing stretches only the steps between
    // lines, not the first line: four lines at 1.5 would measure 1 + 1.5 * 3 = 5.5 line heights.
    float lines = 1 + (m.y - oneLine.y) / oneLine.y;
    EXPECT_NEAR(spaced.y, oneLine.y * (1 + 1.5f * (lines - 1)), 1);
}

TEST_F(TextRenderTest, CjkFallsBackToTheCjkFont) {
    TextStyle s = Style(40, HAlign::Left, VAlign::Top);
    r.DrawText({}, {0, 0, kW, kH}, "正在加载", s);
    auto ink = Ink();
    ASSERT_FALSE(ink.Empty());
    // Four full-width ideographs, each about one em wide.
    EXPECT_NEAR(r.MeasureText("正在加载", s).x, 160, 8);
    EXPECT_GT(ink.pixels, 800);

    // Without the fallback the primary font draws its box glyphs instead:
    // same string, visibly different ink.
    r.Fonts().SetFamily("Sans", {platform::FontCache::SANS}, {});
    Clear();
    r.DrawText({}, {0, 0, kW, kH}, "正在加载", s);
    EXPECT_NE(Ink().pixels, ink.pixels);
}

TEST_F(TextRenderTest, MixedScriptLineSharesOneBaseline) {
    TextStyle s = Style(40, HAlign::Left, VAlign::Top);
    r.DrawText({}, {0, 0, kW, kH}, "LEVEL 正", s);
    // The bottom of the capitals and of the ideograph agree within a few px.
    int latinBottom = -1, cjkBottom = -1;
    // The text starts at x = 0, so the advance of the Latin part, trailing space included, is the
    // column where the ideograph begins.
    int split = static_cast<int>(r.MeasureText("LEVEL ", s).x);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (At(r, x, y).r < 128) (x < split ? latinBottom : cjkBottom) = y;
    ASSERT_GT(latinBottom, 0);
    ASSERT_GT(cjkBottom, 0);
    EXPECT_NEAR(latinBottom, cjkBottom, 5);
}

TEST_F(TextRenderTest, MissingFontIsLoggedOnceAndDrawsNothing) {
    // The error is expected, so it is kept off the test output. The checks below are all EXPECTs,
    // which do not leave the test early, so the last line gets to switch stderr back on.
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    const std::string path = "fonts/Missing.ttf";
    r.Fonts().SetFamily("Sans", {path}, {});
    r.DrawText({}, {0, 0, kW, kH}, "Play", Style(40));
    EXPECT_TRUE(Ink().Empty());
    EXPECT_TRUE(log.Contains(path));
    EXPECT_TRUE(log.Contains("Play"));
    // Emptying the capture lets the check below prove that a second draw and a measurement do not
    // report the same path again.
    log.Clear();
    r.DrawText({}, {0, 0, kW, kH}, "Play again", Style(40));
    EXPECT_EQ(r.MeasureText("Play", Style(40)), engine::Vec2(0, 0));
    EXPECT_FALSE(log.Contains(path));
    // The other family is unaffected.
    TextStyle bold = Style(40);
    bold.font = "Sans-Bold";
    r.DrawText({}, {0, 0, kW, kH}, "Play", bold);
    EXPECT_FALSE(Ink().Empty());
    engine::Log::SetStderr(true);
}

TEST_F(TextRenderTest, FontSizeFollowsTheTransformAndStaysSharp) {
    TextStyle s = Style(20);
    // Counts pixels whose lowest channel byte is 0, meaning fully covered by black text; softened
    // edge pixels do not qualify.
    auto solidPixels = [&] {
        int n = 0;
        for (uint32_t p : r.Pixels())
            n += (p & 0xFF) == 0;
        return n;
    };
    r.DrawText({}, {0, 0, 200, 100}, "Hi", s);
    auto small = Ink();
    int smallSolid = solidPixels();
    Clear();
    // Scaling the 200 x 100 box by 2 fills the whole frame, which is why the ink should centre on
    // (200, 100).
    r.DrawText(Affine::Scale({2, 2}), {0, 0, 200, 100}, "Hi", s);
    auto big = Ink();
    EXPECT_NEAR(static_cast<float>(big.Height()) / static_cast<float>(small.Height()), 2, 0.2);
    EXPECT_NEAR(big.CenterX(), 200, 3);
    EXPECT_NEAR(big.CenterY(), 100, 6);
    // Rendered at 40 px rather than magnified: solid stems grow with area.
    EXPECT_GT(solidPixels(), 3 * smallSolid);
}

TEST_F(TextRenderTest, RotationTurnsTheText) {
    TextStyle s = Style(40);
    Affine xf = Affine::Translate({200, 100}) * Affine::Rotate(std::numbers::pi_v<float> / 2);
    // The box is centred on the origin, so the rotation turns it in place and the translation then
    // puts its middle at (200, 100).
    r.DrawText(xf, {-150, -30, 300, 60}, "WORDS", s);
    auto ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_NEAR(ink.CenterX(), 200, 6);
    EXPECT_NEAR(ink.CenterY(), 100, 6);
}

TEST_F(TextRenderTest, OddInputsDoNotCrash) {
    r.DrawText({}, {0, 0, kW, kH}, "", Style(40));
    r.DrawText({}, {0, 0, kW, kH}, "tiny", Style(0.1f));
    // Holds two bytes that are never valid in UTF-8 and ends in the middle of a three-byte
    // sequence.
    r.DrawText({}, {0, 0, kW, kH}, "\xff\xfe bad utf8 \xe6\xad", Style(20));
    r.DrawText(Affine::Scale({0, 0}), {0, 0, kW, kH}, "flat", Style(20));
    r.DrawText({}, {0, 0, -5, -5}, "negative box", Style(20));
    r.DrawText({}, {0, 0, kW, kH}, "Huge", Style(4000));  // clamped and stretched
    // The frame is not cleared between these calls, so this shows only that at least one of them
    // drew something. The main point is that every call returns.
    EXPECT_FALSE(Ink().Empty());
}

}  // namespace
}  // namespace platform
