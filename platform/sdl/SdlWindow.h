#pragma once
// The game window (resizable). Shows a renderer's framebuffer scaled to fit
// the window with its aspect ratio kept, and turns SDL events into engine
// input: the left mouse button and the first finger become pointer events
// in reference space (y up); keys become the keys of the focus navigation
// (arrows, Enter, Select as OK, Android Back, Escape, Backspace, Space,
// letters; engine/FocusNavigator.h makes an untaken Escape or Backspace
// the back key) and game controllers are read through SdlGamepads;
// closing the window requests quit, and losing focus or being
// minimised pauses the app until it comes back. Needs a live
// SdlContext(Mode::Video); use from the main thread only.
//
// The game keeps its framebuffer at the window's size in pixels
// (FramebufferSize, HiDPI included) and its reference space equal to it, so
// the picture fills the window 1:1 and pointer events arrive in framebuffer
// pixels with y up; the bars of the fit to other aspect ratios are drawn by
// the game (UI::ScreenFit). Bars here only show for the frame in which the
// window's size has just changed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SdlGamepads.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {
class Renderer;
}

namespace platform {

class SdlWindow {
public:
    struct Options {
        std::string title = "Word Connect";
        int width = 540, height = 960;
        bool vsync = true;
        bool hidden = false;
    };

    explicit SdlWindow(engine::Input& input);
    SdlWindow(engine::Input& input, const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False when the window or its renderer could not be created (logged).
    bool Ok() const { return renderer_ != nullptr; }

    // Handles every pending SDL event.
    void PollEvents();
    // Sleeps until an event arrives or `seconds` pass, then handles every
    // pending event; true when there was one.
    bool WaitEvents(double seconds);
    // The window's contents were lost or need showing again (exposed,
    // resized, restored, the GPU device reset) since the last call.
    bool TakeRepaintRequest() {
        bool r = repaint_;
        repaint_ = false;
        return r;
    }
    // The GPU device lost its textures (SDL_RENDER_TARGETS_RESET or
    // SDL_RENDER_DEVICE_RESET) since the last call.
    bool TakeDeviceReset() {
        bool r = deviceReset_;
        deviceReset_ = false;
        return r;
    }
    // Translates one event; PollEvents calls it for each.
    void HandleEvent(const SDL_Event& event);

    // What the window showed, bars included, in window pixels (RGBA32).
    struct Capture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    // Shows the framebuffer; with `capture`, also copies the composed
    // window contents (for tests and window screenshots; costs a read-back).
    void Present(const engine::Renderer& renderer, Capture* capture = nullptr);
    void Present(const uint32_t* pixels, int width, int height, Capture* capture = nullptr);
    // Like Present, uploading only `rects` of the framebuffer when the
    // window texture already holds the rest of it.
    void PresentRegions(const engine::Renderer& renderer,
                        const std::vector<engine::PixelRect>& rects);
    // Shows what was drawn straight into the window's SDL renderer.
    void PresentDrawn(Capture* capture = nullptr);
    // The window's SDL renderer, for drawing on the GPU.
    SDL_Renderer* RendererHandle() const { return renderer_; }
    // Whether presenting waits for the display's refresh.
    bool VSync() const { return vsync_; }

    bool QuitRequested() const { return quit_; }
    bool Paused() const { return minimized_ || !focused_; }
    bool Minimized() const { return minimized_; }
    void SetPauseHandler(std::function<void()> handler) { onPause_ = std::move(handler); }
    void SetResumeHandler(std::function<void()> handler) { onResume_ = std::move(handler); }
    // Typed text (UTF-8) while text input is on; Backspace goes to the text
    // handler's owner first (`erase` answers whether a field took it) and
    // is the Backspace key otherwise.
    void SetTextHandlers(std::function<void(const std::string&)> type,
                         std::function<bool()> erase) {
        onText_ = std::move(type);
        onErase_ = std::move(erase);
    }
    // Every event the window does not translate itself (the app's own
    // lifecycle events: terminating, low memory, user events).
    void SetOtherEventHandler(std::function<void(const SDL_Event&)> handler) {
        onOther_ = std::move(handler);
    }
    // Turns the platform's text input (on-screen keyboard, IME) on or off.
    static void EnableTextInput(bool on);

    // Size of the framebuffer pointer positions are mapped into; Present()
    // updates it. The reference space defaults to the same size.
    void SetContentSize(int width, int height);
    void SetReferenceSize(engine::Vec2 size) { reference_ = size; }
    // Placement of the content in window coordinates (those of mouse events).
    Letterbox WindowLetterbox() const;
    // The window's drawable size in pixels (at least 1 x 1; a minimised
    // window may report its last size or 1 x 1): the size the game's
    // framebuffer should have.
    engine::Vec2 FramebufferSize() const;
    // The SDL window, for what this class does not wrap (icon, fullscreen).
    SDL_Window* Handle() const { return window_; }

private:
    engine::Vec2 ToReference(engine::Vec2 window) const;
    void SetPaused(bool minimized, bool focused);
    bool EnsureTexture(int width, int height);
    void Show(int width, int height, Capture* capture);
    // The composed window's pixels (ow x oh) into `capture`, before presenting.
    void ReadBack(int ow, int oh, Capture& capture);
    void ReleaseFreeHeap();

    static constexpr int kPresentsPerTrim = 300;

    engine::Input& input_;
    std::unique_ptr<SdlGamepads> gamepads_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    int contentW_ = 1080, contentH_ = 1920;
    engine::Vec2 reference_{0, 0};

    bool quit_ = false;
    bool repaint_ = true;
    bool deviceReset_ = false;
    bool vsync_ = false;
    bool textureFilled_ = false;
    bool minimized_ = false, focused_ = true;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    int presentsSinceTrim_ = 0;
    std::function<void()> onPause_, onResume_;
    std::function<void(const SDL_Event&)> onOther_;
    std::function<void(const std::string&)> onText_;
    std::function<bool()> onErase_;
};

}  // namespace platform
