#pragma once
// How far two RGBA32 pictures of one size are apart: the mean difference
// per colour channel (0..255) and the share of pixels where some channel
// is off by more than `far` levels. Header only.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testing_support {

struct PixelDiff {
    double mean = 0;      // mean |a - b| per colour channel
    double farShare = 0;  // share of pixels with a channel off by more than `far`
    bool sameSize = false;

    static PixelDiff Of(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                        int far = 64) {
        PixelDiff d;
        d.sameSize = a.size() == b.size() && !a.empty();
        if (!d.sameSize) return d;
        double sum = 0;
        size_t farCount = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int x = int((a[i] >> (8 * c)) & 0xFF), y = int((b[i] >> (8 * c)) & 0xFF);
                int diff = std::abs(x - y);
                sum += diff;
                if (diff > worst) worst = diff;
            }
            if (worst > far) ++farCount;
        }
        d.mean = sum / (3.0 * double(a.size()));
        d.farShare = double(farCount) / double(a.size());
        return d;
    }
};

}  // namespace testing_support
