/*
 * Routes the engine's log lines into SDL's log, until the output is set back to null.
 */
#include "platform/sdl/SdlLog.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

void SdlLog::Install() {
    engine::Log::SetOutput([](engine::LogLevel level, const std::string& line) {
        SDL_LogPriority priority = SDL_LOG_PRIORITY_INFO;
        if (level == engine::LogLevel::Warning) priority = SDL_LOG_PRIORITY_WARN;
        if (level == engine::LogLevel::Error) priority = SDL_LOG_PRIORITY_ERROR;
        // The line is passed as an argument, so a % in it is not read as a format.
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", line.c_str());
    });
}

void SdlLog::Uninstall() {
    engine::Log::SetOutput(nullptr);
}

}  // namespace platform
