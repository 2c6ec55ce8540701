/*
 * Works out a letter board from answer lengths and an area. Compute picks the grid and the cell
 * edge, and LinePositions then uses those results to place lines of given widths. In Compute all
 * gaps are fractions of the cell edge, so each limit on the edge is one division, and the smaller
 * of the width and height limits wins.
 */
#include "game/board/BoardGeometry.h"

#include <algorithm>

#include "game/level/Const.h"

namespace {

constexpr double kGap = Const::CELL_GAP_COEF;
constexpr double kColGap = Const::COL_GAP_COEF;

}  // namespace

BoardGeometry BoardGeometry::Compute(const std::vector<int>& lengths, engine::Vec2 area) {
    BoardGeometry g;
    const int n = static_cast<int>(lengths.size());
    g.numWords = n;
    g.numCol = n < 5 ? 1 : n >= 11 ? 3 : 2;
    // Rounds up, so a partial column still gets its rows: 11 words make 3 columns of 4 rows, the
    // last holding 3.
    g.numRow = (n + g.numCol - 1) / g.numCol;

    // Letters across: every full column's last (widest) answer, plus the
    // very last answer when the last column is partial.
    double s = 0;
    // Example: 7 words in 2 columns have 4 rows, so this adds the length at index 3 and the line
    // below adds the one at index 6.
    for (int k = 1; k * g.numRow <= n; ++k)
        s += lengths[static_cast<size_t>(k * g.numRow - 1)];
    if (n % g.numCol != 0) s += lengths.back();

    const double w = area.x, h = area.y, rows = g.numRow, cols = g.numCol;
    double c;
    if (g.numCol == 1) {
        c = h / ((rows - 1) * kGap + rows + 2 * kColGap);
        double byWidth = w / ((s - 1) * kGap + s);
        if (byWidth < c) {
            g.hasLongLine = true;
            c = byWidth;
        }
    } else {
        // Width in cell edges: with 2 columns and s = 9 that is 9 cells, 7 letter gaps and 1
        // column gap.
        double units = (cols - 1) * kColGap + (s - cols) * kGap + s;
        c = w / units;
        double byHeight = h / ((rows + 1) * kGap + rows);
        if (byHeight < c) {
            c = byHeight;
            // Height is the limit here, so the width left over is halved to centre the columns.
            g.startFirstColX = static_cast<float>((w - units * c) / 2);
        }
    }
    g.cellSize = static_cast<float>(c);
    return g;
}

float BoardGeometry::LineWidth(int letters, float cellSize) {
    return cellSize * static_cast<float>(letters) +
           cellSize * static_cast<float>(letters - 1) * Const::CELL_GAP_COEF;
}

std::vector<engine::Vec2> BoardGeometry::LinePositions(const std::vector<float>& widths,
                                                       engine::Vec2 area) const {
    std::vector<engine::Vec2> out;
    const float c = cellSize;
    const int n = static_cast<int>(widths.size());
    if (n == 0) return out;
    // Even gaps above, between and below the rows.
    const float g = (area.y - c * static_cast<float>(numRow)) / static_cast<float>(numRow + 1);
    if (numCol == 1) {
        for (int i = 0; i < n; ++i) {
            float x = area.x / 2 - widths[static_cast<size_t>(i)] / 2;
            // Rows count up from the bottom, so the first answer gets the highest row.
            float row = static_cast<float>(numRow - 1 - i);
            // A board limited by width has height to spare, which the even gap g shares out.
            // Otherwise the rows use the same margins and gaps that Compute sized the cell with.
            float y = hasLongLine ? g + (c + g) * row
                                  : Const::COL_GAP_COEF * c + (1 + Const::CELL_GAP_COEF) * c * row;
            out.push_back({x, y});
        }
        return out;
    }
    std::vector<float> colX(static_cast<size_t>(numCol), startFirstColX);
    for (int k = 1; k < numCol; ++k) {
        int widest = std::min(k * numRow - 1, n - 1);
        colX[static_cast<size_t>(k)] = colX[static_cast<size_t>(k - 1)] +
                                       widths[static_cast<size_t>(widest)] +
                                       Const::COL_GAP_COEF * c;
    }
    for (int i = 0; i < n; ++i) {
        int r = numRow - 1 - i % numRow;
        out.push_back({colX[static_cast<size_t>(i / numRow)],
                       c * static_cast<float>(r) + g * static_cast<float>(r + 1)});
    }
    return out;
}

engine::Vec2 BoardGeometry::CellCenter(int index, float c) {
    return {c / 2 + static_cast<float>(index) * (c + Const::CELL_GAP_COEF * c), c / 2};
}
