#pragma once
// Layout and price constants of the puzzle.

class Const {
public:
    Const() = delete;

    // Gap between two cells of a line, as a fraction of the cell size.
    static constexpr float CELL_GAP_COEF = 0.08f;
    // Gap between board columns, and the one-column top and bottom margin.
    static constexpr float COL_GAP_COEF = 0.4f;
    // Stars charged per hint.
    static constexpr int HINT_COST = 5;
    static constexpr int NUM_WORLD = 10;
    static constexpr int NUM_SUBWORLD = 5;
    // Reference units per world unit: the play screen's camera shows 10
    // world units over the 1920 reference units of the screen height. Hit
    // radii, sideways pushes of curved flights and flight speeds are given
    // in world units.
    static constexpr float WORLD_UNIT = 192.f;
};
