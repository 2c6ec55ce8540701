#pragma once
// Pictures compared the way the golden images are checked: pixel by pixel,
// a pixel "differs" when any of its channels (R, G, B, A) is off by more
// than the tolerance, and the pictures match when at most a share of the
// pixels differs. Loading and saving go through SDL_image.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace golden {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // bytes R, G, B, A per pixel, top row first

    uint8_t Channel(int x, int y, int c) const {
        return static_cast<uint8_t>(pixels[static_cast<size_t>(y) * width + x] >> (8 * c));
    }
};

struct Tolerance {
    int channel = 8;           // largest difference of a channel that still matches
    double shareOfPixels = 0;  // share of pixels (0..1) that may differ beyond it
};

struct Difference {
    bool sizeDiffers = false;
    long differing = 0;  // pixels off by more than the channel tolerance
    long total = 0;
    int largest = 0;  // the largest channel difference found

    bool Within(const Tolerance& t) const {
        return !sizeDiffers && double(differing) <= t.shareOfPixels * double(total);
    }
};

Difference Compare(const Picture& expected, const Picture& actual, int channelTolerance);

// The expected picture in faded grey with the pixels that differ beyond the
// tolerance in red and the ones that differ within it in yellow; sized as
// the expected picture (pixels outside the actual one count as differing).
Picture DiffPicture(const Picture& expected, const Picture& actual, int channelTolerance);

std::optional<Picture> LoadPng(const std::string& path);
bool SavePng(const std::string& path, const Picture& picture);

}  // namespace golden
