/*
 * Turns a position, counted from 0 in world, sub-world and level, into the number and names the
 * player sees. Number is the base: Title formats its result and Total derives from it, while
 * SubWorld builds a text key.
 */
#include "game/level/LevelName.h"

#include <algorithm>

#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "ui/lang/Texts.h"

namespace {

// Five places per world, in the order they are played.
constexpr const char* kSubWorlds[Const::NUM_WORLD][Const::NUM_SUBWORLD] = {
    {"Dewy Grass", "Clover Field", "Daisy Path", "Old Oak", "Sunrise Hill"},
    {"Sandcastle", "Seashell Bay", "Palm Shade", "Coral Reef", "Sunset Pier"},
    {"Fern Hollow", "Mossy Stones", "Pine Trail", "Hidden Brook", "Tall Timber"},
    {"Purple Fields", "Honey Bees", "Windmill", "Rolling Slopes", "Quiet Farm"},
    {"Golden Sands", "Cactus Flower", "Oasis", "Camel Road", "Desert Moon"},
    {"Blue Lagoon", "Kelp Forest", "Turtle Cove", "Whale Song", "Deep Trench"},
    {"Pink Blossom", "Stone Lantern", "Koi Pond", "Tea House", "Petal Rain"},
    {"Maple Lane", "Apple Orchard", "Harvest Moon", "Misty River", "Falling Leaves"},
    {"Frosty Pines", "Ice Lake", "Cozy Cabin", "Glacier Pass", "Summit"},
    {"Twilight", "Moonbeam", "Shooting Star", "Milky Way", "Aurora"},
};

}  // namespace

// Sums the levels of all earlier worlds, then of the earlier sub-worlds in this world, and adds
// level + 1. With 5 sub-worlds of 10 levels each, (1, 2, 3) gives 50 + 20 + 3 + 1 = 74.
int LevelName::Number(int world, int subWorld, int level) {
    int n = 0;
    for (int w = 0; w < world && w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            n += Brisk::Utils::GetNumLevels(w, s);
    // Skipped past the last world: the first loop has already summed every level there is.
    if (world < Const::NUM_WORLD)
        for (int s = 0; s < subWorld && s < Const::NUM_SUBWORLD; ++s)
            n += Brisk::Utils::GetNumLevels(std::max(world, 0), s);
    return n + level + 1;
}

int LevelName::Total() {
    // Past the last world Number returns the total plus 1.
    return Number(Const::NUM_WORLD, 0, 0) - 1;
}

std::string LevelName::Title(int world, int subWorld, int level) {
    return Texts::Format("level.title", {std::to_string(Number(world, subWorld, level))});
}

std::string LevelName::SubWorld(int world, int subWorld) {
    world = std::clamp(world, 0, Const::NUM_WORLD - 1);
    subWorld = std::clamp(subWorld, 0, Const::NUM_SUBWORLD - 1);
    (void)kSubWorlds;  // the English names, kept beside the table keys for reading
    // (3, 2) asks for "subworld.3.2".
    return Texts::Get("subworld." + std::to_string(world) + "." + std::to_string(subWorld));
}
