/*
 * Translates controller events into queued engine keys, so pads drive the same input path as other
 * key sources. HandleEvent opens and closes pads as they come and go, maps buttons directly, and
 * passes left-stick motion to Axis, which turns it into single key presses. Pads and stick states
 * are both keyed by joystick instance id.
 */
#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"

namespace platform {

using engine::Key;

SdlGamepads::SdlGamepads(engine::Input& input) : input_(input) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        started_ = true;
    else
        engine::Log::Warning(std::string("no game controllers: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    // Pads are closed while the controller subsystem is still running.
    for (auto& [id, pad] : open_)
        SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Queues one key per push of the stick. A direction stays held until the value falls inside
// kRelease, so jitter around kPress cannot repeat the key.
void SdlGamepads::Axis(int id, int axis, int value) {
    Stick& s = sticks_[id];
    int& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? s.x : s.y;
    const int dir = value >= kPress ? 1 : value <= -kPress ? -1 : 0;
    if (held != 0) {
        if (value > -kRelease && value < kRelease) held = 0;
        // A swing straight to the opposite side passes this test and queues the new direction,
        // even if no centred value was ever reported.
        if (dir == 0 || dir == held) return;
    }
    if (dir == 0) return;
    held = dir;
    // SDL's y axis points down.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        input_.QueueKey(dir > 0 ? Key::Right : Key::Left);
    else
        input_.QueueKey(dir > 0 ? Key::Down : Key::Up);
}

bool SdlGamepads::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            if (!started_) return true;
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // For the added event, which is a device index; the removal and axis events carry
                // the instance id, so that is the key to store.
                int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (open_.count(id)) {
                    SDL_GameControllerClose(pad);  // reported twice: keep one
                } else {
                    open_[id] = pad;
                    const char* name = SDL_GameControllerName(pad);
                    engine::Log::Info(std::string("game controller connected: ") +
                                      (name ? name : "unnamed"));
                }
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(e.cdevice.which);
            if (it != open_.end()) {
                SDL_GameControllerClose(it->second);
                open_.erase(it);
                engine::Log::Info("game controller disconnected");
            }
            // Dropped even if the pad was never opened, so no held direction outlives the device.
            sticks_.erase(e.cdevice.which);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: input_.QueueKey(Key::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input_.QueueKey(Key::Down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input_.QueueKey(Key::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input_.QueueKey(Key::Right); break;
                case SDL_CONTROLLER_BUTTON_A: input_.QueueKey(Key::Ok); break;
                case SDL_CONTROLLER_BUTTON_B: input_.QueueKey(Key::Back); break;
                case SDL_CONTROLLER_BUTTON_START: input_.QueueKey(Key::Start); break;
                default: break;
            }
            return true;
        // Keys are queued on press only, so releases are consumed without effect.
        case SDL_CONTROLLERBUTTONUP: return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                Axis(e.caxis.which, e.caxis.axis, e.caxis.value);
            return true;
        // False tells the caller the event was not a controller event handled here.
        default: return false;
    }
}

}  // namespace platform
