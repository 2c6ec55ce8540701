#pragma once
// Scoped start-up and shut-down of SDL, SDL_ttf and SDL_image. Contexts
// nest: the first one alive initialises the libraries, each adds the SDL
// subsystems it asks for, and the last one to go shuts everything down.
// Headless mode starts no video, so the offscreen renderer runs without a
// display. Create and destroy on the main thread.

#include <cstdint>

namespace platform {

class SdlContext {
public:
    enum class Mode { Headless, Video };

    explicit SdlContext(Mode mode = Mode::Headless, bool audio = false);
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    // False when a library or a requested subsystem failed to start (the
    // reason has been logged).
    bool Ok() const { return ok_; }

private:
    uint32_t subsystems_ = 0;
    bool ok_ = true;
};

}  // namespace platform
