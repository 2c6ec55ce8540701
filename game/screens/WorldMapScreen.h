#pragma once
// Builds the world map under `root`: the sky of the shown world, the top
// bar (back to home, the world's title), ten world pages of five sub-world
// cards in a paging strip, page arrows and dots, the first-run finger and
// the dialog stack. Its signature is a scene builder.

#include "engine/Math.h"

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

    // The landscape page (1920x1080): the world's name in the top bar, the
    // cards two to a row (the last one centred) in kLandscapeCardWidth, the
    // arrows and dots along the bottom edge.
    static constexpr float kLandscapeCardWidth = 860, kLandscapeColumnStep = 920;
    static constexpr float kLandscapeCardTopY = 770, kLandscapeCardStep = 240;
    static constexpr float kLandscapeArrowY = 100, kLandscapeHeaderY = 990;

    // The centre of sub-world `subWorld`'s card on a page of `pageSize`.
    static engine::Vec2 CardCenter(int subWorld, engine::Vec2 pageSize);

    static void Build(engine::Engine& engine, engine::Node* root);
};
