#pragma once
// A tiny fixed-seed pseudo-random generator (splitmix64) with a stable,
// library-independent output, plus a string hash to derive seeds from words.
// Level content depends on these numbers, so they must never change.

#include <cstdint>
#include <string_view>

namespace levelgen {

class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // In 0 .. bound-1; the slight modulo bias does not matter here.
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

    // FNV-1a of the text, mixed once, so that similar words get unrelated values.
    static uint64_t Hash(std::string_view text, uint64_t salt) {
        uint64_t h = 0xcbf29ce484222325ULL ^ salt;
        for (unsigned char c : text) {
            h = (h ^ c) * 0x100000001b3ULL;
        }
        return SplitMix64(h).Next();
    }

private:
    uint64_t state_;
};

}  // namespace levelgen
