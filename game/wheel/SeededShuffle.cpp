#include "game/wheel/SeededShuffle.h"

#include <cstdint>
#include <numeric>
#include <random>
#include <utility>

#include "engine/TimeAndChance.h"

namespace {

uint32_t Next(std::mt19937& r, uint32_t m) {
    // Largest multiple of m that fits 2^32: values at or above it would bias
    // the remainder.
    const uint64_t limit = (uint64_t{1} << 32) / m * m;
    uint64_t x;
    do {
        x = r();
    } while (x >= limit);
    return static_cast<uint32_t>(x % m);
}

}  // namespace

void SeededShuffle::Shuffle(std::vector<int>& values, std::optional<int> seed) {
    std::mt19937 own(seed ? static_cast<uint32_t>(*seed) : 0u);
    // Without a seed, the run's generator: a run's seed repeats its shuffles.
    std::mt19937& r = seed ? own : engine::TimeAndChance::Current().random();
    for (size_t m = values.size(); m > 1; --m) {
        size_t k = Next(r, static_cast<uint32_t>(m));
        std::swap(values[k], values[m - 1]);
    }
}

std::vector<int> SeededShuffle::Order(int n, int seed) {
    std::vector<int> v(static_cast<size_t>(n > 0 ? n : 0));
    std::iota(v.begin(), v.end(), 0);
    Shuffle(v, seed);
    return v;
}
