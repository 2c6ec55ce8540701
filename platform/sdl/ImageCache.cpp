/*
 * Gives image paths lasting ids and serves their pixels at a level suited to the drawn size. The
 * id list and path map only grow, while the decoded levels sit in a cache that may drop them. Load
 * decodes a new path and, on success, fills all three; Pick decodes again through the stored path
 * when the levels are gone.
 */
#include "platform/sdl/ImageCache.h"

#include <SDL.h>

#include <cmath>

#include "engine/Log.h"
#include "platform/sdl/AssetImage.h"
#include "platform/sdl/PixelOps.h"

namespace platform {

// The entry limit is the largest size_t, so bytes alone bound the cache. The cost is taken once,
// at Insert, so an entry needs all its levels before it goes in.
ImageCache::ImageCache(size_t budgetBytes)
    : decoded_(static_cast<size_t>(-1), budgetBytes, [](const Entry& e) {
          size_t bytes = 0;
          for (const Level& l : e.levels)
              bytes += l.pixels.size() * sizeof(uint32_t);
          return bytes;
      }) {}

bool ImageCache::Decode(const std::string& path, Entry& out) {
    ++decodes_;
    std::string error;
    SDL_Surface* raw = AssetImage::Load(path, error);
    // RGBA32 means R, G, B, A in memory order on any endianness, which the reads of p[0] to p[3]
    // rely on.
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s) {
        engine::Log::Error("cannot load image " + path + ": " + (raw ? SDL_GetError() : error));
        return false;
    }
    Level level;
    level.width = s->w;
    level.height = s->h;
    level.pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + x * 4;
            uint32_t a = p[3];
            level.pixels[static_cast<size_t>(y) * static_cast<size_t>(s->w) +
                         static_cast<size_t>(x)] =
                pixel::Pack(pixel::Div255(p[0] * a), pixel::Div255(p[1] * a),
                            pixel::Div255(p[2] * a), a);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    out.levels.clear();
    out.levels.push_back(std::move(level));
    // A 5 x 3 image gets levels 5 x 3, 2 x 1 and 1 x 1.
    while (out.levels.back().width > 1 || out.levels.back().height > 1)
        out.levels.push_back(Halve(out.levels.back()));
    return true;
}

engine::ImageId ImageCache::Load(const std::string& path) {
    if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
    engine::ImageId id = 0;
    Entry e;
    if (Decode(path, e)) {
        const Level& full = e.levels.front();
        // The list grows first, so its new size is the id: the first image gets 1 and sits at
        // index 0.
        known_.push_back({path, {static_cast<float>(full.width), static_cast<float>(full.height)}});
        id = static_cast<engine::ImageId>(known_.size());
        decoded_.Insert(id, std::move(e));
    }
    // Failures are stored too, as id 0, so loading the same path again does not retry the file.
    byPath_[path] = id;
    return id;
}

engine::Vec2 ImageCache::Size(engine::ImageId id) const {
    if (id <= 0 || static_cast<size_t>(id) > known_.size()) return {0, 0};
    return known_[static_cast<size_t>(id - 1)].size;
}

const ImageCache::Level* ImageCache::Pick(engine::ImageId id, float pixelsPerTexel) {
    if (id <= 0 || static_cast<size_t>(id) > known_.size()) return nullptr;
    Entry* entry = decoded_.Find(id);
    if (!entry) {
        Entry e;
        if (!Decode(known_[static_cast<size_t>(id - 1)].path, e)) return nullptr;
        entry = &decoded_.Insert(id, std::move(e));
    }
    const auto& levels = entry->levels;
    // At 0.3 pixels per texel, level 1 gives 0.6 and level 2 would give 1.2, so level 1 is picked.
    size_t k = 0;
    // Step down while the next level still has at least one texel per pixel.
    while (k + 1 < levels.size() && pixelsPerTexel * static_cast<float>(1u << (k + 1)) <= 1.0f)
        ++k;
    return &levels[k];
}

ImageCache::Level ImageCache::Halve(const Level& src) {
    Level out;
    out.width = std::max(1, src.width / 2);
    out.height = std::max(1, src.height / 2);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // Clamping matters when a side is 1: there 2 * x + 1 would read past the edge, so the single
    // column or row is averaged with itself.
    auto at = [&](int x, int y) {
        x = std::min(x, src.width - 1);
        y = std::min(y, src.height - 1);
        return src.pixels[static_cast<size_t>(y) * static_cast<size_t>(src.width) +
                          static_cast<size_t>(x)];
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t p[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                             at(2 * x + 1, 2 * y + 1)};
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (uint32_t q : p) {
                r += pixel::R(q);
                g += pixel::G(q);
                b += pixel::B(q);
                a += pixel::A(q);
            }
            // Adding 2 rounds to nearest: a sum of 42 gives 11, not 10. Averaging premultiplied
            // values weights colour by alpha, so clear texels do not tint their neighbours.
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                       static_cast<size_t>(x)] =
                pixel::Pack((r + 2) / 4, (g + 2) / 4, (b + 2) / 4, (a + 2) / 4);
        }
    }
    return out;
}

}  // namespace platform
