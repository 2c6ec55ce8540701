/*
 * Counts living contexts in g_users so that library start-up and shut-down happen once per group,
 * while each context holds its own subsystems.
 */
#include "platform/sdl/SdlContext.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/Log.h"

namespace platform {

namespace {
int g_users = 0;
bool g_librariesOk = false;
}  // namespace

SdlContext::SdlContext(Mode mode, bool audio) {
    if (g_users++ == 0) {
        g_librariesOk = true;
        // Zero flags start no subsystem; those are requested per context below.
        if (SDL_Init(0) != 0) {
            engine::Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
            g_librariesOk = false;
        }
        if (TTF_Init() != 0) {
            engine::Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
            g_librariesOk = false;
        }
        int want = IMG_INIT_PNG | IMG_INIT_JPG;
        // Only missing PNG support counts as a failure; JPG is requested but not required.
        if ((IMG_Init(want) & IMG_INIT_PNG) == 0) {
            engine::Log::Error(std::string("IMG_Init failed: ") + IMG_GetError());
            g_librariesOk = false;
        }
    }
    // Later contexts inherit the result of the first one's start-up, without a retry.
    ok_ = g_librariesOk;
    uint32_t want = 0;
    if (mode == Mode::Video) want |= SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (audio) want |= SDL_INIT_AUDIO;
    if (want != 0) {
        if (SDL_InitSubSystem(want) == 0) {
            // Recorded only on success, so the destructor releases exactly what this context
            // acquired.
            subsystems_ = want;
        } else {
            engine::Log::Error(std::string("SDL subsystem start failed: ") + SDL_GetError());
            ok_ = false;
        }
    }
}

SdlContext::~SdlContext() {
    if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
    if (--g_users == 0) {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
}

}  // namespace platform
