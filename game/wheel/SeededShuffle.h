#pragma once
// The wheel's letter shuffle, shared with the level buttons: Fisher-Yates
// from the end (while m > 1: k := next(m); swap k and m - 1; m := m - 1).
// The generator is std::mt19937 seeded with the seed, and next(m) draws
// uniformly from 0..m-1 by rejection from its 32-bit output, so a seed
// gives the same order on every platform. Without a seed the draws come
// from the run's generator (engine::TimeAndChance).

#include <optional>
#include <vector>

class SeededShuffle {
public:
    SeededShuffle() = delete;

    static void Shuffle(std::vector<int>& values, std::optional<int> seed);
    // 0..n-1 shuffled with `seed`.
    static std::vector<int> Order(int n, int seed);
};
