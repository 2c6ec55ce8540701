#pragma once
// Builds the level select of the current sub-world under `root`: the
// world's sky, the top bar (back to the world map, the sub-world's title
// and progress), the grid of level buttons with their mini wheels, the
// first-run finger and the dialog stack. Its signature is a scene builder.

namespace engine {
class Engine;
class Node;
}  // namespace engine

class LevelSelectScreen {
public:
    LevelSelectScreen() = delete;

    // The viewport over the grid, in reference units from the bottom.
    static constexpr float kViewCenterY = 900, kViewHeight = 1500, kViewWidth = 1000;
    // On a landscape layout (1920x1080): a wider grid under a slimmer top
    // bar, three rows of seven on show.
    static constexpr float kLandscapeViewCenterY = 460, kLandscapeViewHeight = 900,
                           kLandscapeViewWidth = 1800;
    static constexpr int kLandscapeColumns = 7;

    static void Build(engine::Engine& engine, engine::Node* root);
};
