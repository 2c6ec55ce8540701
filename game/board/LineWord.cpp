/*
 * Builds the row of cells for one answer and sends changes of what is revealed through the shared
 * Puzzle before drawing them. The Puzzle is updated at once, while the letters may still be
 * flying, so progress read during an animation is already complete. Without a Puzzle the reveal
 * methods do nothing and Progress is empty.
 */
#include "game/board/LineWord.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Cell.h"
#include "game/level/ConfigController.h"
#include "game/puzzle/Letters.h"
#include "game/puzzle/Puzzle.h"
#include "game/scene/SceneTemplates.h"

void LineWord::SetLineWidth() {
    numLetters = static_cast<int>(Letters::Count(answer));
    lineWidth = BoardGeometry::LineWidth(numLetters, cellSize);
    node()->SetSize({lineWidth, cellSize});
}

// Needs answer and cellSize to be set. Cells are appended, so call it once per line.
void LineWord::Build(bool isRightToLeft) {
    RTL = isRightToLeft;
    auto letters = Letters::Split(answer);
    numLetters = static_cast<int>(letters.size());
    SceneTemplates* templates = SceneTemplates::instance;
    if (!templates || !templates->cell) {
        engine::Log::Error("LineWord: no cell template");
        return;
    }
    const float c = cellSize;
    // The font size stays as configured and the glyph is scaled instead: a 40-unit cell gives a
    // scale of 0.5.
    const float glyphScale = c / Cell::kAuthoredSize;
    for (int i = 0; i < numLetters; ++i) {
        Cell* cell = templates->cell(node());
        cell->letter = letters[static_cast<size_t>(i)];
        engine::Node* glyph = cell->letterText->node();
        glyph->SetLocalScale({glyphScale, glyphScale, 1});
        cell->letterText->style.size =
            static_cast<float>(ConfigController::Config().fontSizeInCellMainScene);
        engine::Node* n = cell->node();
        n->SetLocalScale({1, 1, 1});
        n->SetAnchors({0, 0}, {0, 0});
        n->SetPivot({0.5f, 0.5f});
        n->SetSize({c, c});
        n->SetAnchoredPosition(BoardGeometry::CellCenter(i, c));
        cell->FitLook(c);
        cells.push_back(cell);
    }
}

void LineWord::SetProgress(const std::string& progress) {
    if (!puzzle) return;
    puzzle->ApplyLineProgress(index, progress);
    Refresh();
}

void LineWord::Refresh() {
    if (!puzzle) return;
    // Cells already marked shown are skipped, so a letter still in flight is not drawn a second
    // time.
    for (size_t i = 0; i < cells.size(); ++i)
        if (puzzle->Shown(index, static_cast<int>(i)) && !cells[i]->isShown) cells[i]->Show();
    isShown = puzzle->Found(index);
}

void LineWord::ShowAnswer() {
    if (!puzzle) return;
    puzzle->FindLine(index);
    isShown = true;
    // Marked before any flight starts; otherwise a Refresh during the reveal would show the
    // waiting cells without their animation.
    for (Cell* c : cells)
        c->isShown = true;
    // A copy is reversed because the positions in cells must keep matching the Puzzle's cell
    // numbers.
    std::vector<Cell*> order = cells;
    if (RTL) std::reverse(order.begin(), order.end());
    auto seq = std::make_shared<engine::SequenceAction>();
    for (size_t i = 0; i < order.size(); ++i) {
        // Four letters start at 0, 0.1, 0.2 and 0.3 seconds, so flights of 0.2 seconds overlap.
        if (i > 0) seq->Wait(kRevealStep);
        Cell* c = order[i];
        seq->Call([c] { c->Animate(); });
    }
    engine().scheduler().Run(seq, this);
}

void LineWord::ShowHint() {
    if (!puzzle) return;
    const int cell = puzzle->RevealNext(index);
    if (cell < 0 || static_cast<size_t>(cell) >= cells.size()) return;
    cells[static_cast<size_t>(cell)]->ShowHint();
    isShown = puzzle->Found(index);
}

std::string LineWord::Progress() const {
    return puzzle ? puzzle->LineProgress(index) : std::string();
}
