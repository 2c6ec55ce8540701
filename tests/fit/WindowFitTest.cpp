// The window as the fitted screens use it (SDL's display-less "dummy"
// driver): the framebuffer takes the window's size in pixels, is shown 1:1
// without bars, and pointer events arrive in its pixels with y up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"

namespace {

using engine::Vec2;

TEST(WindowFitTest, TheFramebufferFollowsTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::SdlContext sdl(platform::SdlContext::Mode::Video);
    if (!sdl.Ok()) GTEST_SKIP() << "no SDL video driver";
    engine::Input input;
    platform::SdlWindow::Options o;
    o.hidden = true;
    o.vsync = false;
    platform::SdlWindow window(input, o);
    if (!window.Ok()) GTEST_SKIP() << "no window on the dummy driver";
    EXPECT_EQ(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_RESIZABLE, SDL_WINDOW_RESIZABLE);

    platform::SoftwareRenderer r(1, 1);
    for (auto [w, h] : {std::pair{400, 300}, std::pair{300, 900}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        SDL_SetWindowSize(window.Handle(), w, h);
        window.PollEvents();
        const Vec2 fb = window.FramebufferSize();
        ASSERT_EQ(fb, (Vec2{float(w), float(h)}));
        // What the app does each frame when the size changed.
        r.Resize(int(fb.x), int(fb.y));
        r.BeginFrame(r.Width(), r.Height(), {0.2f, 0.6f, 0.3f, 1});
        window.SetContentSize(r.Width(), r.Height());
        platform::SdlWindow::Capture shot;
        window.Present(r, &shot);
        ASSERT_EQ(shot.width, w);
        ASSERT_EQ(shot.height, h);
        EXPECT_EQ(shot.pixels.front(), r.Pixels().front());  // no bar at the corners
        EXPECT_EQ(shot.pixels.back(), r.Pixels().back());

        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = w / 4;
        e.button.y = h / 4;
        window.HandleEvent(e);
        input.BeginFrame();
        ASSERT_EQ(input.Events().size(), 1u);
        EXPECT_NEAR(input.Events()[0].position.x, float(w / 4), 1e-3);
        EXPECT_NEAR(input.Events()[0].position.y, float(h - h / 4), 1e-3);
        e.type = SDL_MOUSEBUTTONUP;
        window.HandleEvent(e);
        input.BeginFrame();
    }
}

}  // namespace
