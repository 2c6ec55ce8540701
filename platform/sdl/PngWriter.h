#pragma once
// Saves an RGBA framebuffer (bytes R, G, B, A per pixel, top row first) as
// a PNG file through SDL_image. Failures are logged with the path and
// reported as false.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace platform {

class PngWriter {
public:
    static bool Write(const std::string& path, const uint32_t* pixels, int width, int height);
    static bool Write(const std::string& path, const engine::Renderer& renderer);
};

}  // namespace platform
