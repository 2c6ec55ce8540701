#pragma once
// Builds the home screen under `root`: the world's sky, the title with its
// letter tiles, a card with the player's progress, the Play pill (world
// map), the daily puzzle pill, the social and share buttons, the statistics
// button of the top bar, the first-run finger, and the dialog stack. Its signature is a scene builder.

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

    static void Build(engine::Engine& engine, engine::Node* root);
};
