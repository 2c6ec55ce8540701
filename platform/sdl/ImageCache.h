#pragma once
// Image files decoded once through SDL_image and kept as premultiplied
// RGBA with a chain of half-size levels, so an image drawn much smaller
// than its pixel size is filtered rather than aliased. Ids start at 1; a
// file that cannot be loaded is logged once and gets id 0.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

namespace platform {

class ImageCache {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;  // premultiplied
    };

    engine::ImageId Load(const std::string& path);
    // Full-size dimensions; (0, 0) for an unknown id.
    engine::Vec2 Size(engine::ImageId id) const;
    // The level to sample when one full-size image pixel covers
    // `pixelsPerTexel` framebuffer pixels; nullptr for an unknown id.
    const Level* Pick(engine::ImageId id, float pixelsPerTexel) const;

private:
    struct Entry {
        std::vector<Level> levels;
    };
    static Level Halve(const Level& src);

    std::vector<Entry> images_;
    std::unordered_map<std::string, engine::ImageId> byPath_;
};

}  // namespace platform
