/*
 * Runs one SDL window in both directions. Events that are polled or waited for go through
 * HandleEvent, which offers them to the gamepads first and then queues keys and pointer positions
 * or changes the quit, pause and repaint flags. Present and PresentRegions upload pixels into one
 * streaming texture that Show scales onto the back buffer, while PresentDrawn shows what the
 * caller has already drawn there. Each upload also sets the content size, by which later pointer
 * positions are mapped.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace platform {

using engine::PointerPhase;
using engine::Vec2;

SdlWindow::SdlWindow(engine::Input& input) : SdlWindow(input, Options{}) {}

SdlWindow::SdlWindow(engine::Input& input, const Options& options)
    : input_(input), gamepads_(std::make_unique<SdlGamepads>(input)) {
#if defined(__GLIBC__)
    // See ReleaseFreeHeap: blocks of 4 MiB and more (frame-sized buffers)
    // always go to the system and back, and a fixed threshold stops glibc
    // from raising it to serve them from the main heap.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                     (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    // Failure leaves renderer_ null, which Ok() reports and the presenting methods check before
    // they draw.
    if (!window_) {
        engine::Log::Error(std::string("cannot create window: ") + SDL_GetError());
        return;
    }
    uint32_t rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    // Without an accelerated driver the picture still comes up through SDL's software renderer.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        engine::Log::Error(std::string("cannot create renderer: ") + SDL_GetError());
        return;
    }
    // vsync_ holds what the renderer reports, not what was asked for: a driver may decline it, and
    // the software fallback is created without the flag.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order.
SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::SetContentSize(int width, int height) {
    contentW_ = std::max(1, width);
    contentH_ = std::max(1, height);
}

// Works in window units, as mouse events do. On a HiDPI display these differ from the output
// pixels that Show fits the picture into.
Letterbox SdlWindow::WindowLetterbox() const {
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Letterbox(w, h, contentW_, contentH_);
}

Vec2 SdlWindow::FramebufferSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The window is asked only when the renderer gave no usable size.
    if ((w <= 0 || h <= 0) && window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

Vec2 SdlWindow::ToReference(Vec2 window) const {
    // Until a reference size with both sides positive is set, the content size serves as the
    // reference space.
    Vec2 ref = reference_.x > 0 && reference_.y > 0
                   ? reference_
                   : Vec2{static_cast<float>(contentW_), static_cast<float>(contentH_)};
    return WindowLetterbox().WindowToReference(window, ref);
}

// The handlers fire only when the combined state changes. Minimising calls onPause_ once; losing
// focus after that changes nothing; restoring alone leaves the app paused, and only the focus
// coming back calls onResume_. Both flags are stored first, so a handler that asks Paused() sees
// the new state.
void SdlWindow::SetPaused(bool minimized, bool focused) {
    bool was = Paused();
    minimized_ = minimized;
    focused_ = focused;
    if (Paused() == was) return;
    if (Paused() && onPause_) onPause_();
    if (!Paused() && onResume_) onResume_();
}

void SdlWindow::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

bool SdlWindow::WaitEvents(double seconds) {
    SDL_Event e;
    // The clamp keeps the milliseconds inside an int: a day is 86,400,000. A negative time becomes
    // 0, which checks for an event without sleeping.
    int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 24.0 * 3600 * 1000));
    if (!SDL_WaitEventTimeout(&e, ms)) return false;
    // The wait has already taken this event off the queue, so PollEvents would not see it again.
    HandleEvent(e);
    PollEvents();
    return true;
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
    if (gamepads_ && gamepads_->HandleEvent(e)) return;
    switch (e.type) {
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's contents are gone (and after a device reset, the
            // texture itself): the next present uploads everything again.
            deviceReset_ = true;
            repaint_ = true;
            textureFilled_ = false;
            // After a targets reset the texture object stays and is only refilled; after a device
            // reset EnsureTexture has to create a new one.
            if (e.type == SDL_RENDER_DEVICE_RESET && texture_) {
                SDL_DestroyTexture(texture_);
                texture_ = nullptr;
                textureW_ = textureH_ = 0;
            }
            break;
        case SDL_QUIT: quit_ = true; break;
        // Being in the background counts as minimised. focused_ is passed on unchanged, so coming
        // back resumes only if the window has the focus.
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true, focused_); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, focused_); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(minimized_, false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(minimized_, true); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: SetPaused(true, focused_); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    repaint_ = true;
                    SetPaused(false, focused_);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: repaint_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            using engine::Key;
            SDL_Keycode k = e.key.keysym.sym;
            // Asked on key repeats too, so a held Backspace goes on erasing. When a field takes
            // it, no key is queued.
            if (k == SDLK_BACKSPACE && onErase_ && onErase_()) break;
            const bool repeat = e.key.repeat != 0;
            // While a text field types, letters and Space are its text.
            const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
            switch (k) {
                // Arrows and Backspace let key repeats through, so holding an arrow keeps moving.
                // The other keys count once per press, so a held Enter does not confirm again and
                // again.
                case SDLK_UP: input_.QueueKey(Key::Up); break;
                case SDLK_DOWN: input_.QueueKey(Key::Down); break;
                case SDLK_LEFT: input_.QueueKey(Key::Left); break;
                case SDLK_RIGHT: input_.QueueKey(Key::Right); break;
                case SDLK_SELECT:
                    if (!repeat) input_.QueueKey(Key::Ok);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (!repeat) input_.QueueKey(Key::Enter);
                    break;
                case SDLK_AC_BACK:
                    if (!repeat) input_.QueueKey(Key::Back);
                    break;
                case SDLK_ESCAPE:
                    if (!repeat) input_.QueueKey(Key::Escape);
                    break;
                case SDLK_BACKSPACE: input_.QueueKey(Key::Backspace); break;
                case SDLK_SPACE:
                    if (!repeat && !typing) input_.QueueKey(Key::Space);
                    break;
                default:
                    // SDL's letter keycodes are the consecutive lower-case ASCII values: SDLK_c -
                    // SDLK_a is 2, which gives 'c', with or without Shift.
                    if (!repeat && !typing && k >= SDLK_a && k <= SDLK_z)
                        input_.QueueKey(Key::Letter, char('a' + (k - SDLK_a)));
                    break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (onText_) onText_(e.text.text);
            break;
        // Mouse events that SDL synthesises from touches are skipped: the
        // finger events below already carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Mouse and finger shut each other out: whichever goes down first owns the pointer
            // until it is released.
            if (fingerDown_) break;
            mouseDown_ = true;
            input_.QueuePointer(PointerPhase::Down, ToReference({static_cast<float>(e.button.x),
                                                                 static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A release whose press was not taken, for example because a finger was down then,
            // must not queue an Up without its Down.
            if (!mouseDown_) break;
            mouseDown_ = false;
            input_.QueuePointer(PointerPhase::Up, ToReference({static_cast<float>(e.button.x),
                                                               static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEMOTION:
            // Moves are queued with no button held as well; only a finger that is down silences
            // them.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            input_.QueuePointer(PointerPhase::Move, ToReference({static_cast<float>(e.motion.x),
                                                                 static_cast<float>(e.motion.y)}));
            break;
        // Touch: the first finger down drives the pointer until it lifts.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches that SDL makes out of mouse events are skipped, as the mouse cases handle
            // those.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.5 across a 540 wide window is 270.
            int w = 1, h = 1;
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            Vec2 at = ToReference(
                {e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)});
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_ || mouseDown_) break;
                fingerDown_ = true;
                // Remembering the id keeps a second finger from moving or lifting the pointer.
                finger_ = e.tfinger.fingerId;
                input_.QueuePointer(PointerPhase::Down, at);
            } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                bool up = e.type == SDL_FINGERUP;
                input_.QueuePointer(up ? PointerPhase::Up : PointerPhase::Move, at);
                if (up) fingerDown_ = false;
            }
            break;
        }
        default:
            if (onOther_) onOther_(e);
            break;
    }
}

void SdlWindow::Present(const engine::Renderer& renderer, Capture* capture) {
    const auto& px = renderer.Pixels();
    // Each side is widened to size_t before multiplying, so the product cannot overflow an int. A
    // buffer shorter than its stated size is not shown, since the upload would read past its end.
    size_t need = static_cast<size_t>(std::max(0, renderer.Width())) *
                  static_cast<size_t>(std::max(0, renderer.Height()));
    if (px.size() < need) return;
    Present(px.data(), renderer.Width(), renderer.Height(), capture);
}

// Keeps the texture while the size stays the same. A new one holds no picture yet, so
// textureFilled_ is cleared and the next upload must cover the whole frame. After a failure the
// pointer is null and the next call tries again.
bool SdlWindow::EnsureTexture(int width, int height) {
    if (texture_ && textureW_ == width && textureH_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    textureFilled_ = false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
        engine::Log::Error(std::string("cannot create texture: ") + SDL_GetError());
        textureW_ = textureH_ = 0;
        return false;
    }
    // The framebuffer's alpha must not mix the picture with the black that Show clears to.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    textureW_ = width;
    textureH_ = height;
    return true;
}

void SdlWindow::Present(const uint32_t* pixels, int width, int height, Capture* capture) {
    if (!renderer_ || !pixels || width <= 0 || height <= 0) return;
    SetContentSize(width, height);
    if (!EnsureTexture(width, height)) return;
    // The pitch is in bytes, 4 per pixel: 4320 for a row of 1080.
    SDL_UpdateTexture(texture_, nullptr, pixels, width * 4);
    textureFilled_ = true;
    Show(width, height, capture);
}

void SdlWindow::PresentRegions(const engine::Renderer& renderer,
                               const std::vector<engine::PixelRect>& rects) {
    const int width = renderer.Width(), height = renderer.Height();
    const auto& px = renderer.Pixels();
    if (!renderer_ || width <= 0 || height <= 0 ||
        px.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    SetContentSize(width, height);
    if (!EnsureTexture(width, height)) return;
    // A texture that is new or was reset gets the whole frame, whatever `rects` holds.
    if (!textureFilled_) {
        SDL_UpdateTexture(texture_, nullptr, px.data(), width * 4);
        textureFilled_ = true;
    } else {
        for (const engine::PixelRect& r : rects) {
            // Clipping to the frame keeps the upload from reading outside px.
            engine::PixelRect c = r.Intersect({0, 0, width, height});
            if (c.Empty()) continue;
            SDL_Rect dst{c.x, c.y, c.w, c.h};
            // The source starts at the rectangle's first pixel but keeps the full row pitch: in a
            // frame 100 wide, a rectangle at (10, 2) starts at index 210.
            SDL_UpdateTexture(texture_, &dst,
                              px.data() + static_cast<size_t>(c.y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(c.x),
                              width * 4);
        }
    }
    // Even for a small change the whole texture is drawn again, because the back buffer does not
    // reliably keep its contents from one present to the next.
    Show(width, height, nullptr);
}

void SdlWindow::PresentDrawn(Capture* capture) {
    if (!renderer_) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The read comes before the present, which leaves the back buffer undefined.
    if (capture) ReadBack(ow, oh, *capture);
    SDL_RenderPresent(renderer_);
    ReleaseFreeHeap();
}

void SdlWindow::ReleaseFreeHeap() {
#if defined(__GLIBC__)
    // The GL driver (Mesa's llvmpipe at least) allocates and frees large
    // buffers every frame; glibc served them from the main heap, whose free
    // holes it keeps: the process grew by 66 MiB per level played while its
    // live heap stayed near 135 MiB. Besides the fixed mmap threshold,
    // every few seconds of drawing the heap's free pages go back to the
    // system (a walk of the heap, well under a frame).
    if (++presentsSinceTrim_ >= kPresentsPerTrim) {
        // The count starts over, so the heap is walked once in 300 presents, about every five
        // seconds at 60 a second.
        presentsSinceTrim_ = 0;
        malloc_trim(0);
    }
#endif
}

void SdlWindow::Show(int width, int height, Capture* capture) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The black clear is also what paints the bars around the picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (ow > 0 && oh > 0) {
        Letterbox lb(ow, oh, width, height);
        SDL_Rect dst{lb.X(), lb.Y(), lb.Width(), lb.Height()};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    // Read before presenting: afterwards the back buffer is undefined.
    if (capture) ReadBack(ow, oh, *capture);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::ReadBack(int ow, int oh, Capture& capture) {
    capture.width = ow;
    capture.height = oh;
    // Filled with zeros first, so a failed read leaves a blank capture of the right size.
    capture.pixels.assign(
        static_cast<size_t>(std::max(0, ow)) * static_cast<size_t>(std::max(0, oh)), 0);
    if (ow > 0 && oh > 0 &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, capture.pixels.data(),
                             ow * 4) != 0)
        engine::Log::Error(std::string("cannot read the window back: ") + SDL_GetError());
}

// This also switches how HandleEvent treats the keyboard: while text input is active, letters and
// Space are not queued as keys and arrive through onText_ instead.
void SdlWindow::EnableTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace platform
