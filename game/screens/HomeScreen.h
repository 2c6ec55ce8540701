#pragma once
// Builds the home screen under `root`: the world's sky, the title with its
// letter tiles, a card with the player's progress, the Play pill (world
// map), the daily puzzle pill, the social and share buttons, the statistics
// button of the top bar, the first-run finger, and the dialog stack. Its signature is a scene builder.

#include "engine/Math.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class HomeScreen {
public:
    HomeScreen() = delete;

    // Button centres in reference units from the lower-left corner.
    static constexpr float kPlayX = 540, kPlayY = 760;
    // Above the bottom strip that a banner advertisement covers.
    static constexpr float kSocialX = 120, kSocialY = 250;
    static constexpr float kDailyX = 540, kDailyY = 520;
    static constexpr float kShareX = 330, kShareY = 250;

    // Where the pieces sit in one layout: the portrait column (1080x1920)
    // above, or the landscape one (1920x1080) with the title and the
    // progress card on the left and the buttons on the right. The star
    // balance is x in the top strip.
    struct Spots {
        engine::Vec2 logo, progress, play, daily, social, share;
        float balanceX;
    };
    static constexpr Spots kPortrait{
        {540, 1500},        {540, 1080}, {kPlayX, kPlayY}, {kDailyX, kDailyY}, {kSocialX, kSocialY},
        {kShareX, kShareY}, 880};
    static constexpr Spots kLandscape{{540, 720},  {540, 330},  {1400, 640}, {1400, 420},
                                      {1250, 220}, {1500, 220}, 1740};
    static const Spots& SpotsFor(engine::Vec2 layoutSize) {
        return layoutSize.x > layoutSize.y ? kLandscape : kPortrait;
    }

    static void Build(engine::Engine& engine, engine::Node* root);
};
