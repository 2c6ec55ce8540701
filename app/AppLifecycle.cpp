/*
 * Turns a phone's app events into engine calls: save and pause, resume, quit, drop caches.
 * HandleEvent picks the transition, and window handlers may also call two of them directly, so two
 * flags make repeated transitions do nothing. Wake posts an event that ends a loop's wait.
 */
#include "app/AppLifecycle.h"

#include <SDL.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace app {

using engine::Log;

AppLifecycle::AppLifecycle(engine::Engine& engine) : engine_(engine) {
    // SDL counts subsystem starts, so the destructor must give back only one that succeeded.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        events_ = true;
    else
        Log::Error(std::string("cannot start SDL's event queue: ") + SDL_GetError());
}

AppLifecycle::~AppLifecycle() {
    if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool AppLifecycle::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND: EnterBackground(); return true;
        case SDL_APP_DIDENTERFOREGROUND: EnterForeground(); return true;
        case SDL_APP_TERMINATING: Terminate(); return true;
        case SDL_APP_LOWMEMORY: LowMemory(); return true;
        // A wake event needs no work; its arrival was the purpose.
        default: return event.type == WakeEventType();
    }
}

void AppLifecycle::EnterBackground() {
    if (background_ || terminated_) return;
    background_ = true;
    // What the game holds now is on disk before any pause hook runs.
    engine_.settings().Save();
    engine_.Pause(true);
    Log::Info("app: in the background (store saved)");
}

void AppLifecycle::EnterForeground() {
    if (!background_ || terminated_) return;
    background_ = false;
    engine_.Pause(false);
    Log::Info("app: in the foreground");
    if (onResume) onResume();
}

void AppLifecycle::Terminate() {
    if (terminated_) return;
    // Set before Quit, so a nested call returns early.
    terminated_ = true;
    engine_.Quit();
    Log::Info("app: terminating (store saved)");
}

void AppLifecycle::LowMemory() {
    Log::Info("app: low memory, dropping caches");
    if (onLowMemory) onLowMemory();
}

uint32_t AppLifecycle::WakeEventType() {
    // Registered once, even when threads race; SDL returns 0xFFFFFFFF when no event types are
    // left.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void AppLifecycle::Wake() {
    SDL_Event e{};
    e.type = WakeEventType();
    if (e.type == static_cast<uint32_t>(-1)) return;
    SDL_PushEvent(&e);
}

}  // namespace app
