// The window back end on SDL's display-less "dummy" video driver: event
// translation into engine input, pause / resume / quit, and presenting at
// odd window sizes.

#include "platform/sdl/SdlGamepads.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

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

// Feeds hand-built SDL events to SdlWindow::HandleEvent and checks what comes out in
// engine::Input, the pause and resume counters and the quit flag. Before each test the fixture
// brings up a hidden window on the dummy driver, and it skips the test if that fails. Events
// gather until input.BeginFrame() publishes them as the current frame, so it has to run after
// sending and before reading Keys() or Events(). The controller hot-plug test drives SdlGamepads
// directly instead, and the last two tests also present rendered frames.
class SdlWindowTest : public ::testing::Test {
protected:
    engine::Input input;
    std::unique_ptr<SdlContext> sdl;
    std::unique_ptr<SdlWindow> window;
    int pauses = 0, resumes = 0;

    void SetUp() override {
        // Has to be set before the SdlContext is made, because SDL reads the variable when its
        // video part starts. The final 1 overwrites a value already in the environment.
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
        // The window goes before the SDL context it was created under. After a skip in SetUp
        // either pointer may be null, and reset() on null does nothing.
        window.reset();
        sdl.reset();
    }

    // SDL_Event is a union, so motion and button events keep their position in different members
    // and only the one matching the type is filled. A `which` of 0 stands for an ordinary mouse;
    // SDL_TOUCH_MOUSEID marks events SDL derives from touches.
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
    // SDL gives finger positions as fractions of the window, 0 to 1 with y down, not as pixels.
    // The id tells fingers on the same touch device apart.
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
    // Only the keycode is set; scancode, modifiers and repeat stay zero, so the tests depend on
    // the translation going by keycode.
    static SDL_Event Key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    }
};

// A game controller's D-pad, A, B and Start, and its left stick: one press
// per push past the threshold, again only after it came back.
TEST_F(SdlWindowTest, GameControllerButtonsAndStickBecomeKeys) {
    using engine::Key;
    auto button = [](uint8_t b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = b;
        return e;
    };
    auto axis = [](uint8_t a, int16_t v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    };
    // These 18 events give 11 keys. Button X and the right stick give none. On the left stick
    // 30000 gives Right, 32000 is the same push, and 12000 is not far enough back to count as
    // released, so the next 30000 adds nothing. After 0, -30000 gives Left. Negative y is up, so
    // -25000 gives Up and 25000 gives Down.
    std::vector<SDL_Event> events = {
        button(SDL_CONTROLLER_BUTTON_DPAD_UP),   button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
        button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        button(SDL_CONTROLLER_BUTTON_A),         button(SDL_CONTROLLER_BUTTON_B),
        button(SDL_CONTROLLER_BUTTON_START),     button(SDL_CONTROLLER_BUTTON_X),
        axis(SDL_CONTROLLER_AXIS_LEFTX, 30000),  axis(SDL_CONTROLLER_AXIS_LEFTX, 32000),
        axis(SDL_CONTROLLER_AXIS_LEFTX, 12000),  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000),
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0),      axis(SDL_CONTROLLER_AXIS_LEFTX, -30000),
        axis(SDL_CONTROLLER_AXIS_LEFTY, -25000), axis(SDL_CONTROLLER_AXIS_LEFTY, 0),
        axis(SDL_CONTROLLER_AXIS_LEFTY, 25000),  axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000),
    };
    for (const SDL_Event& e : events)
        window->HandleEvent(e);
    input.BeginFrame();
    std::vector<Key> got;
    for (const engine::KeyEvent& k : input.Keys())
        got.push_back(k.key);
    EXPECT_EQ(got, (std::vector<Key>{Key::Up, Key::Down, Key::Left, Key::Right, Key::Ok, Key::Back,
                                     Key::Start, Key::Right, Key::Left, Key::Up, Key::Down}));
    // Unplugging a controller that was never opened is harmless.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    window->HandleEvent(removed);
}

// Hot-plug: a (virtual) controller plugged in while the game runs is
// opened, its A button becomes OK, and unplugging it closes it.
TEST_F(SdlWindowTest, GameControllersComeAndGoWhileTheGameRuns) {
    // The test's window never has the focus, without which SDL drops
    // controller input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Separate from the fixture's input, so the keys seen here can only come from `pads`, which is
    // handed the events without the window in between.
    engine::Input in;
    platform::SdlGamepads pads(in);
    // A virtual button only sets state; SDL turns it into an event when it next updates its
    // joysticks during pumping, so each change below needs a pump() before it can be checked.
    auto pump = [&] {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.HandleEvent(e);
    };
    // Takes in the arrival events of controllers already attached to the machine, so that `before`
    // is a true baseline and the later counts are compared with it rather than with zero.
    pump();
    const size_t before = pads.Count();
    // Six axes, the full set of controller buttons and no hats. The result is a device index,
    // negative on failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(pads.Count(), before + 1);
    // Setting a virtual button needs an open joystick handle. SDL counts opens per device, so
    // closing this one later leaves the handle held by `pads` open.
    SDL_Joystick* joy = SDL_JoystickOpen(device);
    ASSERT_NE(joy, nullptr) << SDL_GetError();
    // Moves anything queued so far into a frame of its own, so the single key checked after the
    // next BeginFrame() must come from the press.
    in.BeginFrame();
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pump();
    in.BeginFrame();
    ASSERT_EQ(in.Keys().size(), 1u);
    EXPECT_EQ(in.Keys()[0].key, engine::Key::Ok);
    SDL_JoystickClose(joy);
    EXPECT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(pads.Count(), before);
    // Hints apply to the whole process, so this one is cleared for the tests that follow.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

TEST_F(SdlWindowTest, MouseBecomesPointerEventsInReferenceSpace) {
    // The 540x960 window shows 1080x1920 at half size: window (270, 240)
    // is reference (540, 1440) with y up.
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240));
    window->HandleEvent(Mouse(SDL_MOUSEMOTION, 0, 0));
    // The far corner, one past the last pixel: x is 540 * 2 = 1080 and y is 1920 - 960 * 2 = 0.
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
    // Press and release fell in the same frame and both are still reported, so a quick tap is not
    // lost.
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerUp());
}

TEST_F(SdlWindowTest, FirstFingerDrivesThePointer) {
    window->HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
    window->HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));  // second finger: ignored
    window->HandleEvent(Finger(SDL_FINGERMOTION, 0.9f, 0.9f, 8));
    window->HandleEvent(Finger(SDL_FINGERMOTION, 0.25f, 0.5f, 7));
    input.BeginFrame();
    // Only finger 7 counts: (0.5, 0.25) becomes x 0.5 * 1080 = 540 and y 1920 - 0.25 * 1920 =
    // 1440.
    ASSERT_EQ(input.Events().size(), 2u);
    EXPECT_EQ(input.Events()[0].position, Vec2(540, 1440));
    EXPECT_EQ(input.Events()[1].position, Vec2(270, 960));
    EXPECT_TRUE(input.PointerHeld());
    // The ignored finger lifts first and must not end the drag; the one event left in the next
    // frame is finger 7's release.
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
                                // The result decides where Backspace goes: false passes it on as a
                                // key, true means the field took it. An empty field still returns
                                // true, so deleting past the start does not turn into going back.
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

    EXPECT_TRUE(input.Keys().empty());

    fieldFocused = false;
    window->HandleEvent(Key(SDLK_BACKSPACE));
    input.BeginFrame();
    EXPECT_EQ(typed, "a");
    ASSERT_EQ(input.Keys().size(), 1u);  // the navigator's to answer
    EXPECT_EQ(input.Keys()[0].key, engine::Key::Backspace);
}

TEST_F(SdlWindowTest, BackKeysQuitAndPauseResume) {
    // Keys reach the engine as the focus navigator's keys; it makes an
    // untaken Escape, Backspace or Back the back press. While a text field
    // types, letters and Space are its text, not keys.
    SdlWindow::EnableTextInput(true);
    window->HandleEvent(Key(SDLK_a));
    window->HandleEvent(Key(SDLK_SPACE));
    input.BeginFrame();
    EXPECT_TRUE(input.Keys().empty());
    // Must be off before the table below, where Space and the letter a are expected as keys.
    SdlWindow::EnableTextInput(false);
    using K = engine::Key;
    struct Case {
        SDL_Keycode sdl;
        K key;
        char letter;
    };
    for (const Case& c : std::vector<Case>{
             {SDLK_ESCAPE, K::Escape, 0},
             {SDLK_AC_BACK, K::Back, 0},
             {SDLK_BACKSPACE, K::Backspace, 0},
             {SDLK_UP, K::Up, 0},
             {SDLK_DOWN, K::Down, 0},
             {SDLK_LEFT, K::Left, 0},
             {SDLK_RIGHT, K::Right, 0},
             {SDLK_RETURN, K::Enter, 0},
             {SDLK_KP_ENTER, K::Enter, 0},
             {SDLK_SELECT, K::Ok, 0},
             {SDLK_SPACE, K::Space, 0},
             {SDLK_a, K::Letter, 'a'},
             {SDLK_z, K::Letter, 'z'},
         }) {
        window->HandleEvent(Key(c.sdl));
        input.BeginFrame();
        ASSERT_EQ(input.Keys().size(), 1u) << c.sdl;
        EXPECT_EQ(input.Keys()[0].key, c.key) << c.sdl;
        EXPECT_EQ(input.Keys()[0].letter, c.letter) << c.sdl;
        // False even for Escape, Back and Backspace, since no navigator runs here to turn an
        // unanswered key into a back press.
        EXPECT_FALSE(input.BackPressed());
    }
    // A key without an engine counterpart is dropped rather than reported as some default.
    window->HandleEvent(Key(SDLK_F5));
    input.BeginFrame();
    EXPECT_TRUE(input.Keys().empty());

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
    // A tenth of the reference size, which shows that pointer positions follow the reference size
    // and not the size of the frame being presented.
    SoftwareRenderer r(108, 192);
    r.BeginFrame(108, 192, {0.3f, 0.5f, 0.7f, 1});
    window->SetReferenceSize({1080, 1920});
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1, 1}, std::pair{3000, 100},
                        std::pair{100, 3000}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        SDL_SetWindowSize(window->Handle(), w, h);
        // SDL announces the new size through its event queue, so polling comes before presenting
        // and mapping.
        window->PollEvents();
        window->Present(r);
        window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2));
        // Releases the pointer so that the next window size starts with a fresh press.
        window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2));
        input.BeginFrame();
        ASSERT_EQ(input.Events().size(), 2u);
        Vec2 p = input.Events()[0].position;
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 1080);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 1920);
        // In a 1x1 window w / 2 is 0, which is the picture's corner and not its centre, so there
        // only the range is checked.
        if (w > 1) {
            // The window centre is the picture centre, within a window pixel.
            Letterbox lb = window->WindowLetterbox();
            // One window pixel in reference units, plus 1 for rounding. In the 3000x100 window the
            // picture is 56 wide, so the tolerance is 1080 / 56 + 1, about 20.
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
    // The frame's own 100x200 shape sets the bars here, not the 1080x1920 given in SetUp, which
    // would make the picture about 113 pixels wide.
    window->Present(r, &shot);
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t got = shot.pixels[static_cast<size_t>(y * 200 + x)];
            // The picture spans columns 50 to 149, so window pixel (50, 3) is compared with frame
            // index 3 * 100 + 0 = 300. Outside it opaque black is expected.
            uint32_t want = x >= 50 && x < 150 ? r.Pixels()[static_cast<size_t>(y * 100 + x - 50)]
                                               : 0xFF000000u;
            // Exact equality, so smoothing or a shift by one pixel fails; ASSERT stops at the
            // first mismatch instead of printing up to 40000.
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

}  // namespace
}  // namespace platform
