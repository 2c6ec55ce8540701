#pragma once
// One answer line of the board: a row of cells, one per letter, laid out
// left to right in the order of `answer` (also for right-to-left scripts,
// where only the reveal and hint order run the other way). The line draws
// line `index` of the board's Puzzle: which cells show and whether the word
// counts as found (`isShown`, and each cell's `isShown`, follow it) are the
// Puzzle's; the line changes them only through it.

#include <string>
#include <vector>

#include "engine/Behaviour.h"

class Cell;
class Puzzle;

class LineWord : public engine::Behaviour {
public:
    // Seconds between the starts of two letter flights of a found word.
    static constexpr double kRevealStep = 0.1;

    std::string answer;  // upper case
    float cellSize = 0;
    std::vector<Cell*> cells;
    int numLetters = 0;
    float lineWidth = 0;
    bool isShown = false;
    bool RTL = false;
    // The board's puzzle and this line's place in it (set before Build).
    Puzzle* puzzle = nullptr;
    int index = -1;

    // lineWidth from the letter count and cellSize; sizes the line to it.
    void SetLineWidth();
    // Creates and places the cells from the cell template.
    void Build(bool isRightToLeft);
    // Applies a saved entry: "1" shows that cell; any other character
    // leaves it as it is and the line not found.
    void SetProgress(const std::string& progress);
    // Shows, without animation, the cells the puzzle has shown and this
    // line does not yet; `isShown` := whether the puzzle has the word found.
    void Refresh();
    // Found at once; the letters then fly in one after another.
    void ShowAnswer();
    // Reveals the first hidden letter (from the right when RTL); the line is
    // found once no hidden letter is left.
    void ShowHint();
    // "1" per shown cell and "0" per hidden one, left to right.
    std::string Progress() const;
};
