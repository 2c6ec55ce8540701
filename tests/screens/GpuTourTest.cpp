// The README tour (docs/screenshots/tour.script, through the real start
// screen) drawn by the GPU renderer in a window and by the software
// renderer: at every screenshot of the tour the two pictures agree within
// the tolerance below. The window is on an Xvfb display of the test's own
// (skipped when Xvfb is not installed); SDL picks its OpenGL renderer
// (Mesa) or its software one, whichever there is.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Script.h"
#include "engine/SceneRenderer.h"
#include "platform/sdl/GpuRenderer.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/platform/PixelDiff.h"
#include "tests/platform/XvfbDisplay.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/Files.h"
#include "ui/fit/ScreenFit.h"

namespace {

using engine::Vec2;
using testing_support::PixelDiff;

// Edges are anti-aliased differently (coverage against a feather of
// vertices), glyphs are placed one by one instead of as whole lines and
// images are filtered without mip levels: small differences over many
// pixels, large ones over few. A missing, moved or wrongly coloured part of
// a screen breaks one of the two bounds.
constexpr double kMeanLevels = 3.0;  // mean difference per channel, of 255
constexpr double kFarShare = 0.025;  // pixels with a channel off by > 64
constexpr int kW = 540, kH = 960;

TEST(GpuTourTest, TheGpuAndSoftwareRenderersAgreeOnTheReadmeTour) {
    testing_support::XvfbDisplay xvfb;
    if (!xvfb.Ok()) GTEST_SKIP() << "Xvfb is not installed or did not start (package xvfb)";
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::SdlContext sdl(platform::SdlContext::Mode::Video);
    if (!sdl.Ok()) GTEST_SKIP() << "no SDL video driver";

    engine::SettingsStore store;
    screens_test::ScreenFlow flow(store);
    flow.Boot({}, {kW, kH});
    engine::Engine& e = flow.engine();
    platform::SoftwareRenderer software(kW, kH);
    e.SetTextMeasurer(&software);
    platform::SdlWindow::Options o;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    platform::SdlWindow window(e.input(), o);
    ASSERT_TRUE(window.Ok());
    ASSERT_EQ(window.FramebufferSize(), Vec2(kW, kH));
    platform::GpuRenderer gpu(window.RendererHandle(), &software);
    ASSERT_TRUE(gpu.Ok());

    app::ScriptParse script = app::ParseScript(testing_support::ReadFile(WC_TOUR_SCRIPT));
    ASSERT_TRUE(script.error.empty()) << script.error;
    int shots = 0;
    app::ScriptPlayer player(std::move(script.commands), [&](const std::string& name) {
        ++shots;
        e.Render(software);
        engine::SceneRenderer::Draw(e, gpu, {0, 0, 0, 1});
        PixelDiff d = PixelDiff::Of(gpu.Pixels(), software.Pixels());
        ASSERT_TRUE(d.sameSize) << name;
        ::testing::Test::RecordProperty(name + ".mean", std::to_string(d.mean));
        EXPECT_LT(d.mean, kMeanLevels) << name;
        EXPECT_LT(d.farShare, kFarShare) << name;
        window.PresentDrawn();
    });
    player.mapPoint = [&e](Vec2 p) {
        UI::ScreenFit* fit = Scenes::CurrentFit(e);
        return fit ? fit->LayoutToScreen(p) : p;
    };
    for (int i = 0; i < 60 * 60 && !player.finished(); ++i) {
        player.BeforeFrame(e.input(), 1.0 / 60);
        e.Tick(1.0 / 60);
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(shots, 7);
}

}  // namespace
