#pragma once
// Decodes an image file of the game's assets (PNG and the other formats of
// SDL_image) from memory: no image is opened by a file path.

#include <string>

struct SDL_Surface;

namespace platform {

class AssetImage {
public:
    AssetImage() = delete;
    // A new surface (the caller frees it), or null with `error` set.
    static SDL_Surface* Load(const std::string& path, std::string& error);
};

}  // namespace platform
