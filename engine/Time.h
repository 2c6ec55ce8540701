#pragma once
// Frame timing. Game time is real time multiplied by the time scale; real
// ("unscaled") time always advances. Both only advance when frames run.

#include <cstdint>

namespace engine {

struct Time {
    double deltaTime = 0;          // game seconds of this frame
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;               // game seconds since start
    double unscaledTime = 0;       // real seconds since start
    float timeScale = 1;
    uint64_t frameCount = 0;
};

}  // namespace engine
