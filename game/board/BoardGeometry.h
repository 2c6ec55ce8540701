#pragma once
// The board's layout from counts and lengths only: columns, rows, cell size
// and where each line's lower-left corner goes inside the board area (W, H),
// measured from the area's lower-left corner. Lines fill columns top to
// bottom, one column after another; each column's last answer is taken as
// its widest.

#include <vector>

#include "engine/Math.h"

struct BoardGeometry {
    int numWords = 0;
    int numCol = 1;
    int numRow = 0;
    float cellSize = 0;
    float startFirstColX = 0;  // multi-column boards limited by their height
    bool hasLongLine = false;  // one column limited by its widest line

    // Needs at least one answer length.
    static BoardGeometry Compute(const std::vector<int>& answerLengths, engine::Vec2 area);
    // c * L + c * (L - 1) * CELL_GAP_COEF.
    static float LineWidth(int letters, float cellSize);
    // Lower-left corners of the lines, in answer order.
    std::vector<engine::Vec2> LinePositions(const std::vector<float>& lineWidths,
                                            engine::Vec2 area) const;
    // Centre of cell `index` from its line's lower-left corner.
    static engine::Vec2 CellCenter(int index, float cellSize);
};
