// The GPU renderer on a real window (an Xvfb display of the test's own;
// skipped when Xvfb is not installed; SDL picks its OpenGL renderer (Mesa)
// or its software one, whichever there is) against the software renderer,
// and after a lost device.

#include "platform/sdl/GpuRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/platform/PixelDiff.h"
#include "tests/platform/XvfbDisplay.h"
#include "tests/support/OverlayAssets.h"
#include "tests/support/ScratchDir.h"

namespace platform {
namespace {

using engine::Affine;
using engine::Color;
using engine::Paint;
using engine::RectF;
using engine::Vec2;
using testing_support::PixelDiff;

constexpr int kW = 360, kH = 640;

class GpuRendererTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<testing_support::XvfbDisplay> xvfb;
    engine::Input input;
    std::unique_ptr<SdlContext> sdl;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<SoftwareRenderer> software;
    std::unique_ptr<GpuRenderer> gpu;
    // The picture is served as a game asset beside the build's fonts.
    const std::string image = "test/picture.png";
    std::unique_ptr<testing_support::OverlayAssets::Guard> assets;

    static void SetUpTestSuite() {
        xvfb = std::make_unique<testing_support::XvfbDisplay>();
        if (xvfb->Ok()) {
            setenv("DISPLAY", xvfb->display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
    }
    static void TearDownTestSuite() { xvfb.reset(); }

    void SetUp() override {
        if (!xvfb->Ok()) GTEST_SKIP() << "Xvfb is not installed or did not start (package xvfb)";
        sdl = std::make_unique<SdlContext>(SdlContext::Mode::Video);
        if (!sdl->Ok()) GTEST_SKIP() << "no SDL video driver";
        SdlWindow::Options o;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        window = std::make_unique<SdlWindow>(input, o);
        if (!window->Ok()) GTEST_SKIP() << "no window";
        Vec2 fb = window->FramebufferSize();
        ASSERT_EQ(fb, Vec2(kW, kH));
        software = std::make_unique<SoftwareRenderer>(kW, kH);
        gpu = std::make_unique<GpuRenderer>(window->RendererHandle(), software.get());
        ASSERT_TRUE(gpu->Ok());
        // A small picture to draw: a gradient with a see-through corner.
        SoftwareRenderer pic(64, 48);
        pic.BeginFrame(64, 48, {0, 0, 0, 0});
        pic.FillRect({}, {0, 0, 64, 48}, 0,
                     Paint::Linear({1, 0, 0, 1}, {0, 0}, {0, 0, 1, 1}, {64, 0}));
        pic.FillEllipse({}, {40, 0, 24, 24}, Paint::Solid({1, 1, 0, 1}));
        const testing_support::ScratchDir scratch("wc-gpu");
        const std::string file = (scratch / "picture.png").string();
        ASSERT_TRUE(PngWriter::Write(file, pic));
        assets =
            testing_support::OverlayAssets::Install({{image, testing_support::ReadFile(file)}});
    }
    void TearDown() override {
        gpu.reset();
        window.reset();
        sdl.reset();
        assets.reset();
    }

    // Every kind of call, at 1:1 and under a rotation and scale.
    void Scene(engine::Renderer& r) {
        r.BeginFrame(kW, kH, Color::Hex(0x20304A));
        r.FillRect({}, {20, 20, 320, 120}, 24,
                   Paint::Linear(Color::Hex(0xFFB347), {20, 20}, Color::Hex(0xFF5E62), {20, 140}));
        r.FillRect({}, {40, 160, 120, 60}, 10, Paint::Solid({1, 1, 1, 0.6f}), 6);
        r.FillEllipse({}, {200, 160, 120, 80}, Paint::Solid(Color::Hex(0x7FDBFF)));
        r.FillEllipse({}, {210, 250, 60, 60}, Paint::Solid({1, 1, 1, 1}), 5);
        r.StrokePolyline({}, {{40, 360}, {140, 300}, {240, 380}, {320, 320}}, 18,
                         Paint::Solid(Color::Hex(0xF012BE)));
        engine::TextStyle style;
        style.size = 40;
        style.color = {1, 1, 1, 1};
        r.DrawText({}, {20, 400, 320, 60}, "Word Connect", style);
        style.font = "Sans-Bold";
        style.size = 26;
        style.color = Color::Hex(0xFFDC00);
        style.hAlign = engine::HAlign::Left;
        r.DrawText({}, {20, 460, 320, 40}, "LEVEL 12  ★ 250", style);
        engine::ImageId id = r.LoadImage(image);
        ASSERT_NE(id, 0);
        r.DrawImage({}, {30, 520, 128, 96}, id, {1, 1, 1, 1});
        Affine turned =
            Affine::Translate({260, 560}) * Affine::Rotate(0.3f) * Affine::Scale({1.5f, 1.5f});
        r.FillRect(turned, {-30, -20, 60, 40}, 8, Paint::Solid(Color::Hex(0x2ECC40)));
        r.DrawImage(turned, {-20, -15, 40, 30}, id, {1, 1, 1, 0.8f});
        r.EndFrame();
    }
};

TEST_F(GpuRendererTest, DrawsWhatTheSoftwareRendererDrawsWithinTolerance) {
    Scene(*software);
    Scene(*gpu);
    PixelDiff d = PixelDiff::Of(gpu->Pixels(), software->Pixels());
    ASSERT_TRUE(d.sameSize);
    // Anti-aliased edges, glyph placement and filtering differ a little;
    // a missing or misplaced shape would move both figures far.
    EXPECT_LT(d.mean, 3.0);
    EXPECT_LT(d.farShare, 0.02);
}

TEST_F(GpuRendererTest, ALostDeviceRebuildsEveryTextureAndDrawsTheSame) {
    Scene(*gpu);
    const std::vector<uint32_t> before = gpu->Pixels();
    const long made = gpu->TexturesCreated();
    ASSERT_GE(made, 2);  // the image and a glyph page at least
    for (uint32_t type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        window->PollEvents();
        ASSERT_TRUE(window->TakeDeviceReset());
        EXPECT_FALSE(window->TakeDeviceReset());
        gpu->DeviceReset();
        EXPECT_EQ(gpu->TextureBytes(), 0u);
        const long sofar = gpu->TexturesCreated();
        Scene(*gpu);
        EXPECT_GE(gpu->TexturesCreated() - sofar, made);
        EXPECT_EQ(gpu->Pixels(), before);
    }
    // The software path's window texture is uploaded whole again.
    EXPECT_TRUE(window->TakeRepaintRequest());
}

}  // namespace
}  // namespace platform
