/*
 * Measures how far two pictures are apart and draws the result, reading and writing PNG files.
 * Compare and DiffPicture share one measure per pixel, the largest difference among its four
 * channels, so for pictures of equal size and the same tolerance the red pixels drawn are the ones
 * counted. Channels are taken from each 32-bit pixel by shifting, with red in the lowest byte.
 */
#include "tests/golden/PictureDiff.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/PngWriter.h"

namespace golden {

namespace {

// For 0xFF102030 and 0xFF132020 the channel differences are 16, 0, 3 and 0, so the result is 16.
int LargestChannelDelta(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int c = 0; c < 4; ++c) {
        // Both bytes become int before the subtraction; unsigned values would wrap around instead
        // of going negative.
        int d = std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF));
        largest = std::max(largest, d);
    }
    return largest;
}

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

}  // namespace

Difference Compare(const Picture& expected, const Picture& actual, int channelTolerance) {
    Difference d;
    d.total = long(expected.width) * expected.height;
    // Without a common size no pixels are paired: all expected pixels count as differing and
    // largest stays 0.
    if (expected.width != actual.width || expected.height != actual.height) {
        d.sizeDiffers = true;
        d.differing = d.total;
        return d;
    }
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        int delta = LargestChannelDelta(expected.pixels[i], actual.pixels[i]);
        d.largest = std::max(d.largest, delta);
        if (delta > channelTolerance) ++d.differing;
    }
    return d;
}

Picture DiffPicture(const Picture& expected, const Picture& actual, int channelTolerance) {
    Picture out{expected.width, expected.height, {}};
    out.pixels.resize(expected.pixels.size());
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const size_t i = size_t(y) * expected.width + x;
            const uint32_t e = expected.pixels[i];
            const bool inside = x < actual.width && y < actual.height;
            // 255 is the largest possible difference, so a pixel outside the actual picture turns
            // red for any tolerance below 255.
            const int delta =
                inside ? LargestChannelDelta(e, actual.pixels[size_t(y) * actual.width + x]) : 255;
            if (delta > channelTolerance) {
                out.pixels[i] = Rgba(255, 0, 0);
            } else if (delta > 0) {
                out.pixels[i] = Rgba(255, 220, 0);
            } else {
                // Weights of 3, 6 and 1 tenths give the brightness, which is then squeezed into
                // 160..255: black becomes 160, 128 becomes 207 and white stays 255.
                const uint32_t grey = (expected.Channel(x, y, 0) * 3u +
                                       expected.Channel(x, y, 1) * 6u + expected.Channel(x, y, 2)) /
                                      10u;
                const uint32_t faded = 160 + grey * 95 / 255;
                out.pixels[i] = Rgba(faded, faded, faded);
            }
        }
    }
    return out;
}

std::optional<Picture> LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    // The conversion fixes the byte order to R, G, B, A whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Picture p{rgba->w, rgba->h, {}};
    p.pixels.resize(size_t(p.width) * p.height);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because pitch, the byte distance between rows, may be larger
    // than width * 4.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) +
                                                      size_t(y) * rgba->pitch),
                    p.width, p.pixels.begin() + ptrdiff_t(y) * p.width);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

bool SavePng(const std::string& path, const Picture& picture) {
    return platform::PngWriter::Write(path, picture.pixels.data(), picture.width, picture.height);
}

}  // namespace golden
