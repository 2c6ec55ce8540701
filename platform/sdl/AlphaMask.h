#pragma once
// An 8-bit coverage bitmap (rendered text), top row first. `baseline` is
// the row of the text's baseline, measured from the top.

#include <cstdint>
#include <vector>

namespace platform {

struct AlphaMask {
    int width = 0, height = 0;
    int baseline = 0;
    std::vector<uint8_t> alpha;

    size_t Bytes() const { return alpha.size() + sizeof(AlphaMask); }
};

}  // namespace platform
