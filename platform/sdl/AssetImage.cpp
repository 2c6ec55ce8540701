/*
 * Reads an image's bytes through the engine's resources and lets SDL_image decode them into a new
 * surface.
 */
#include "platform/sdl/AssetImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Resources.h"

namespace platform {

SDL_Surface* AssetImage::Load(const std::string& path, std::string& error) {
    auto bytes = engine::Resources::ReadText(path);
    if (!bytes) {
        error = "no such file in the " + engine::Resources::AssetsName();
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 makes SDL_image close rw, also when decoding fails.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) error = IMG_GetError();
    return s;
}

}  // namespace platform
