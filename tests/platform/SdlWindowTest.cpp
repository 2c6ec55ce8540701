// The window back end on SDL's display-less "dummy" video driver: event
// translation into engine input, pause / resume / quit, and presenting at
// odd window sizes.

#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SoftwareRenderer.h"

namespace platform {
namespace {

using engine::PointerPhase;
using engine::Vec2;

class SdlWindowTest : public ::testing::Test {
protected:
    engine::Input input;
    std::unique_ptr<SdlContext> sdl;
    std::unique_ptr<SdlWindow> window;
    int pauses = 0, resumes = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        sdl = std::make_unique<SdlContext>(SdlContext::Mode::Video);
        if (!sdl->Ok()) GTEST_SKIP() << "no SDL video driver";
        SdlWindow::Options o;
        o.hidden = true;
        o.vsync = false;
        window = std::make_unique<SdlWindow>(input, o);
        if (!window->Ok()) GTEST_SKIP() << "no window on the dummy driver";
        window->SetContentSize(1080, 1920);
        window->SetPauseHandler([this] { ++pauses; });
        window->SetResumeHandler([this] { ++resumes; });
    }
    void TearDown() override {
        window.reset();
        sdl.reset();
    }

    static SDL_Event Mouse(uint32_t type, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    static SDL_Event Finger(uint32_t type, float x, float y, int64_t id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event Key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    }
};

TEST_F(SdlWindowTest, MouseBecomesPointerEventsInReferenceSpace) {
    // The 540x960 window shows 1080x1920 at half size: window (270, 240)
    // is reference (540, 1440) with y up.
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240));
    window->HandleEvent(Mouse(SDL_MOUSEMOTION, 0, 0));
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 540, 960));
    // Mouse events SDL makes up from touches are ignored.
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    input.BeginFrame();
    const auto& ev = input.Events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].phase, PointerPhase::Down);
    EXPECT_EQ(ev[0].position, Vec2(540, 1440));
    EXPECT_EQ(ev[1].position, Vec2(0, 1920));
    EXPECT_EQ(ev[2].phase, PointerPhase::Up);
    EXPECT_EQ(ev[2].position, Vec2(1080, 0));
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerUp());
}

TEST_F(SdlWindowTest, FirstFingerDrivesThePointer) {
    window->HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
    window->HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));  // second finger: ignored
    window->HandleEvent(Finger(SDL_FINGERMOTION, 0.9f, 0.9f, 8));
    window->HandleEvent(Finger(SDL_FINGERMOTION, 0.25f, 0.5f, 7));
    input.BeginFrame();
    ASSERT_EQ(input.Events().size(), 2u);
    EXPECT_EQ(input.Events()[0].position, Vec2(540, 1440));
    EXPECT_EQ(input.Events()[1].position, Vec2(270, 960));
    EXPECT_TRUE(input.PointerHeld());
    window->HandleEvent(Finger(SDL_FINGERUP, 0.25f, 0.5f, 8));
    window->HandleEvent(Finger(SDL_FINGERUP, 0.25f, 0.5f, 7));
    input.BeginFrame();
    ASSERT_EQ(input.Events().size(), 1u);
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
}

// Typed text goes to the text handler; Backspace edits while the handler
// takes it and is the back key otherwise.
TEST_F(SdlWindowTest, TextGoesToTheTextHandlerAndBackspaceEditsFirst) {
    std::string typed;
    bool fieldFocused = true;
    window->SetTextHandlers([&](const std::string& t) { typed += t; },
                            [&] {
                                if (!fieldFocused) return false;
                                if (!typed.empty()) typed.pop_back();
                                return true;
                            });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ab");
    window->HandleEvent(text);
    window->HandleEvent(Key(SDLK_BACKSPACE));
    input.BeginFrame();
    EXPECT_EQ(typed, "a");
    EXPECT_FALSE(input.BackPressed());

    fieldFocused = false;
    window->HandleEvent(Key(SDLK_BACKSPACE));
    input.BeginFrame();
    EXPECT_EQ(typed, "a");
    EXPECT_TRUE(input.BackPressed());
}

TEST_F(SdlWindowTest, BackKeysQuitAndPauseResume) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE}) {
        window->HandleEvent(Key(k));
        input.BeginFrame();
        EXPECT_TRUE(input.BackPressed()) << k;
    }
    window->HandleEvent(Key(SDLK_a));
    input.BeginFrame();
    EXPECT_FALSE(input.BackPressed());

    // Losing focus and then minimising pause once; the app resumes only
    // when it is both restored and focused again.
    window->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    window->HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(pauses, 1);
    window->HandleEvent(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(resumes, 0);
    window->HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(window->Paused());

    EXPECT_FALSE(window->QuitRequested());
    window->HandleEvent(Window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(window->QuitRequested());
}

TEST_F(SdlWindowTest, PresentsAndMapsAtAnyWindowSize) {
    SoftwareRenderer r(108, 192);
    r.BeginFrame(108, 192, {0.3f, 0.5f, 0.7f, 1});
    window->SetReferenceSize({1080, 1920});
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1, 1}, std::pair{3000, 100},
                        std::pair{100, 3000}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        SDL_SetWindowSize(window->Handle(), w, h);
        window->PollEvents();
        window->Present(r);
        window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
        window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2));
        input.BeginFrame();
        ASSERT_EQ(input.Events().size(), 2u);
        Vec2 p = input.Events()[0].position;
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 1080);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 1920);
        if (w > 1) {
            // The window centre is the picture centre, within a window pixel.
            Letterbox lb = window->WindowLetterbox();
            EXPECT_NEAR(p.x, 540, 1080.0f / static_cast<float>(lb.Width()) + 1);
            EXPECT_NEAR(p.y, 960, 1920.0f / static_cast<float>(lb.Height()) + 1);
        }
    }
}

TEST_F(SdlWindowTest, WindowShowsExactlyTheOffscreenPicture) {
    // A 100x200 frame in a 200x200 window: 1:1 in the middle, black bars.
    SDL_SetWindowSize(window->Handle(), 200, 200);
    window->PollEvents();
    SoftwareRenderer r(100, 200);
    r.BeginFrame(100, 200, {0.9f, 0.8f, 0.1f, 1});
    r.FillEllipse({}, {10, 20, 80, 60}, engine::Paint::Solid({0.1f, 0.3f, 0.9f, 0.8f}));
    r.DrawText({}, {0, 100, 100, 100}, "Ab", {});
    SdlWindow::Capture shot;
    window->Present(r, &shot);
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t got = shot.pixels[static_cast<size_t>(y * 200 + x)];
            uint32_t want = x >= 50 && x < 150 ? r.Pixels()[static_cast<size_t>(y * 100 + x - 50)]
                                               : 0xFF000000u;
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

}  // namespace
}  // namespace platform
