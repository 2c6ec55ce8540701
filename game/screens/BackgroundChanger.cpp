/*
 * Picks a sky gradient by level and writes it into the target shape when the screen starts.
 */
#include "game/screens/BackgroundChanger.h"

#include "engine/Shape.h"
#include "game/level/LevelController.h"
#include "game/scene/Theme.h"

size_t BackgroundChanger::Pick(const std::vector<Picture>& pictures, int level) {
    size_t chosen = 0;
    // Runs to the end without a break, so the last match wins: thresholds 0, 10, 20 at level 15
    // give index 1.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].threshold <= level) chosen = i;
    return chosen;
}

std::vector<BackgroundChanger::Picture> BackgroundChanger::WorldPictures(int world) {
    const Theme::WorldLook& look = Theme::World(world);
    return {{0, look.skyTop, look.skyBottom}};
}

void BackgroundChanger::Start() {
    if (pictures.empty() || !target) return;
    const Picture& p = pictures[Pick(pictures, LevelController::GetCurrentLevel())];
    target->gradient = true;
    target->topColor = p.top;
    target->color = p.bottom;
}
