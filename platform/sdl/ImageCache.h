#pragma once
// Image files decoded once through SDL_image and kept as premultiplied
// RGBA with a chain of half-size levels, so an image drawn much smaller
// than its pixel size is filtered rather than aliased. Ids start at 1; a
// file that cannot be loaded is logged once and gets id 0.
//
// Decoded pixels are held within a byte budget: the least recently drawn
// image's pixels go first and are decoded again from its file when it is
// next drawn (its id and size stay known). An image larger than the whole
// budget is still kept while it is the only one.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/LruCache.h"

namespace platform {

class ImageCache {
public:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;  // premultiplied
    };

    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    explicit ImageCache(size_t budgetBytes = kDefaultBudget);

    engine::ImageId Load(const std::string& path);
    // Full-size dimensions; (0, 0) for an unknown id.
    engine::Vec2 Size(engine::ImageId id) const;
    // The level to sample when one full-size image pixel covers
    // `pixelsPerTexel` framebuffer pixels (decoding the file again if its
    // pixels were dropped); nullptr for an unknown id or a file that no
    // longer loads. Good until the next call.
    const Level* Pick(engine::ImageId id, float pixelsPerTexel);

    // Bytes of decoded pixels held, images held, and files decoded so far.
    size_t CachedBytes() const { return decoded_.Cost(); }
    size_t CachedImages() const { return decoded_.Size(); }
    long Decodes() const { return decodes_; }

private:
    struct Entry {
        std::vector<Level> levels;
    };
    struct Known {
        std::string path;
        engine::Vec2 size;
    };
    // Decodes a file into its levels; false (logged) when it cannot be read.
    bool Decode(const std::string& path, Entry& out);
    static Level Halve(const Level& src);

    std::vector<Known> known_;  // by id - 1
    std::unordered_map<std::string, engine::ImageId> byPath_;
    LruCache<engine::ImageId, Entry> decoded_;
    long decodes_ = 0;
};

}  // namespace platform
