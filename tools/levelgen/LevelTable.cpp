/*
 * Fixes how many levels each sub-world has, and derives from it both the play order and the file
 * of each level.
 */
#include "tools/levelgen/LevelTable.h"

#include <stdexcept>

namespace levelgen {

int LevelsIn(int world, int subWorld) {
    if (world < 0 || world >= kWorlds || subWorld < 0 || subWorld >= kSubWorlds) {
        throw std::out_of_range("no such sub-world");
    }
    // One sub-world of 12 and 49 of 18 give 12 + 882 = 894 levels.
    return world == 0 && subWorld == 0 ? 12 : 18;
}

std::vector<LevelAddress> AllLevels() {
    std::vector<LevelAddress> all;
    for (int w = 0; w < kWorlds; ++w) {
        for (int s = 0; s < kSubWorlds; ++s) {
            for (int l = 0; l < LevelsIn(w, s); ++l) {
                all.push_back({w, s, l});
            }
        }
    }
    return all;
}

std::string RecordPath(const LevelAddress& a) {
    return "World_" + std::to_string(a.world) + "/SubWorld_" + std::to_string(a.subWorld) +
           "/Level_" + std::to_string(a.level) + ".json";
}

}  // namespace levelgen
