#include "game/board/LineWord.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Cell.h"
#include "game/level/ConfigController.h"
#include "game/level/Letters.h"
#include "game/scene/SceneTemplates.h"

void LineWord::SetLineWidth() {
    numLetters = static_cast<int>(Letters::Count(answer));
    lineWidth = BoardGeometry::LineWidth(numLetters, cellSize);
    node()->SetSize({lineWidth, cellSize});
}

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
    isShown = true;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i < progress.size() && progress[i] == '1') {
            if (!cells[i]->isShown) cells[i]->Show();
        } else {
            isShown = false;
        }
    }
}

void LineWord::ShowAnswer() {
    isShown = true;
    for (Cell* c : cells)
        c->isShown = true;
    std::vector<Cell*> order = cells;
    if (RTL) std::reverse(order.begin(), order.end());
    auto seq = std::make_shared<engine::SequenceAction>();
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) seq->Wait(kRevealStep);
        Cell* c = order[i];
        seq->Call([c] { c->Animate(); });
    }
    engine().scheduler().Run(seq, this);
}

void LineWord::ShowHint() {
    auto hidden = [](Cell* c) { return !c->isShown; };
    Cell* target = nullptr;
    if (RTL) {
        auto it = std::find_if(cells.rbegin(), cells.rend(), hidden);
        if (it != cells.rend()) target = *it;
    } else {
        auto it = std::find_if(cells.begin(), cells.end(), hidden);
        if (it != cells.end()) target = *it;
    }
    if (!target) return;
    target->ShowHint();
    if (std::none_of(cells.begin(), cells.end(), hidden)) isShown = true;
}

std::string LineWord::Progress() const {
    std::string out;
    out.reserve(cells.size());
    for (const Cell* c : cells)
        out += c->isShown ? '1' : '0';
    return out;
}
