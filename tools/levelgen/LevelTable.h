#pragma once
// Where the levels of the game are: 10 worlds of 5 sub-worlds; the first
// sub-world has 12 levels, every other one 18, 894 in all. Each level's record
// lives in its own file under the levels folder.

#include <string>
#include <vector>

namespace levelgen {

inline constexpr int kWorlds = 10;
inline constexpr int kSubWorlds = 5;

struct LevelAddress {
    int world = 0;
    int subWorld = 0;
    int level = 0;
};

// Throws std::out_of_range outside the 10 x 5 table.
int LevelsIn(int world, int subWorld);
// Every level in play order.
std::vector<LevelAddress> AllLevels();
// "World_<w>/SubWorld_<s>/Level_<l>.json", relative to the levels folder.
std::string RecordPath(const LevelAddress& a);

}  // namespace levelgen
