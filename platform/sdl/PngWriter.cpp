/*
 * Wraps the caller's pixels in a temporary SDL surface and hands it to SDL_image. The renderer
 * overload checks the buffer size first, then delegates to the raw-pointer one.
 */
#include "platform/sdl/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace platform {

bool PngWriter::Write(const std::string& path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) {
        engine::Log::Error("cannot write PNG " + path + ": empty framebuffer");
        return false;
    }
    // SDL only reads through the pointer; the surface borrows the pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        engine::Log::Error("cannot write PNG " + path + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Frees only the surface, since the pixels belong to the caller. The return code was taken
    // beforehand.
    SDL_FreeSurface(s);
    if (rc != 0) {
        engine::Log::Error("cannot write PNG " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool PngWriter::Write(const std::string& path, const engine::Renderer& renderer) {
    const auto& px = renderer.Pixels();
    // Multiplying as size_t avoids int overflow. Negative sizes count as zero here and are then
    // rejected by the other overload.
    size_t need = static_cast<size_t>(std::max(0, renderer.Width())) *
                  static_cast<size_t>(std::max(0, renderer.Height()));
    if (px.size() < need) {
        engine::Log::Error("cannot write PNG " + path + ": framebuffer smaller than its size");
        return false;
    }
    return Write(path, px.data(), renderer.Width(), renderer.Height());
}

}  // namespace platform
