#pragma once
// Builds the world map under `root`: the sky of the shown world, the top
// bar (back to home, the world's title), ten world pages of five sub-world
// cards in a paging strip, page arrows and dots, the first-run finger and
// the dialog stack. Its signature is a scene builder.

namespace engine {
class Engine;
class Node;
}  // namespace engine

class WorldMapScreen {
public:
    WorldMapScreen() = delete;

    // Card centres: x, and the first card's y (reference units from the
    // bottom), the next ones kCardStep lower.
    static constexpr float kCardX = 540, kCardTopY = 1420, kCardStep = 250;
    static constexpr float kCardWidth = 900, kCardHeight = 210;
    static constexpr float kArrowY = 150;

    static void Build(engine::Engine& engine, engine::Node* root);
};
