#pragma once
// The app's life as a phone runs it, on the main thread:
//  - going to the background (SDL_APP_WILLENTERBACKGROUND, or the window
//    losing focus or being minimised) saves the settings store first and
//    only then pauses the engine, whose pause hooks save again what they
//    write: a process killed while in the background loses nothing;
//  - coming back (SDL_APP_DIDENTERFOREGROUND, the window restored) resumes
//    the engine and runs onResume;
//  - SDL_APP_TERMINATING delivers the quit hooks and saves the store at
//    once (the system may end the process right after), then ends the loop;
//  - SDL_APP_LOWMEMORY runs onLowMemory (the app drops its caches);
//  - the wake event (Wake(), from any thread) only wakes a loop waiting for
//    events, so it pumps what another thread queued.
// SDL on Android sends the background events from the game's own thread
// and blocks it only after the app has taken them from the queue, so
// handling them inside the event poll is in time.
//
// Starts SDL's event queue for as long as it lives (a headless run has no
// window to start it).

#include <cstdint>
#include <functional>

union SDL_Event;

namespace engine {
class Engine;
}

namespace app {

class AppLifecycle {
public:
    explicit AppLifecycle(engine::Engine& engine);
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    std::function<void()> onResume;
    std::function<void()> onLowMemory;

    // Maps the app events above to the calls below; false for any other.
    bool HandleEvent(const SDL_Event& event);
    void EnterBackground();
    void EnterForeground();
    void Terminate();
    void LowMemory();

    bool InBackground() const { return background_; }
    // SDL_APP_TERMINATING arrived: the loop ends.
    bool Terminated() const { return terminated_; }

    // The SDL event type of Wake (registered once per process).
    static uint32_t WakeEventType();
    // Any thread: pushes the wake event.
    static void Wake();

private:
    engine::Engine& engine_;
    bool events_ = false;  // the event queue was started here
    bool background_ = false;
    bool terminated_ = false;
};

}  // namespace app
