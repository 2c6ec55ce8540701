#pragma once
// Game controllers through SDL's game-controller API, as keys of the focus
// navigation: the D-pad and the left stick move the focus, A is OK, B is
// Back, Start is Start (pause on the play screen). Controllers are opened
// when SDL reports them (also those present at start) and closed when they
// are unplugged, so they can come and go while the game runs. A stick
// pushed past kPress counts as one press of its direction; it must come
// back inside kRelease before it presses again. Main thread only.

#include <map>

#include "engine/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class SdlGamepads {
public:
    static constexpr int kPress = 20000;
    static constexpr int kRelease = 9000;

    // Starts SDL's game-controller subsystem (a failure is logged; then no
    // controller is ever reported).
    explicit SdlGamepads(engine::Input& input);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles a controller event; false for every other event.
    bool HandleEvent(const SDL_Event& event);
    // Controllers open now.
    size_t Count() const { return open_.size(); }

private:
    struct Stick {
        int x = 0, y = 0;  // -1, 0, 1: the direction held
    };
    void Axis(int id, int axis, int value);

    engine::Input& input_;
    bool started_ = false;
    std::map<int, _SDL_GameController*> open_;  // by joystick instance id
    std::map<int, Stick> sticks_;
};

}  // namespace platform
