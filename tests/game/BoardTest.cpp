// Board geometry, lines and cells: layout, restoring progress, reveal and
// hint order, and the letter fly-in.
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Cell.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/level/ConfigController.h"
#include "game/scene/SceneTemplates.h"
#include "game/wheel/TextPreview.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;

// The expected positions are written with two decimals, so rounding alone can put them 0.005 off.
// Letter scales are below 1 and are compared with 1e-4 instead.
constexpr float kTol = 0.01f;

// The width decides the cell size here. The widest lines of the two columns have 4 and 5 letters,
// which take 4.24 and 5.32 cells with their 0.08 gaps, and the columns stand 0.4 cells apart: 600
// / 9.96 = 60.241.
TEST(BoardGeometry, WorkedExampleLandsExactly) {
    BoardGeometry g = BoardGeometry::Compute({3, 3, 4, 4, 5}, {600, 400});
    EXPECT_EQ(g.numCol, 2);
    EXPECT_EQ(g.numRow, 3);
    EXPECT_NEAR(g.cellSize, 60.241f, 0.001f);
    EXPECT_EQ(g.startFirstColX, 0);
    EXPECT_FALSE(g.hasLongLine);
    std::vector<float> widths;
    for (int len : {3, 3, 4, 4, 5})
        widths.push_back(BoardGeometry::LineWidth(len, g.cellSize));
    // A line of n letters is n cells and n - 1 gaps of 0.08 cells wide, so 3 letters give 3.16 *
    // 60.241 = 190.36.
    const float expectedWidths[] = {190.36f, 190.36f, 255.42f, 255.42f, 320.48f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(widths[i], expectedWidths[i], kTol) << i;
    auto pos = g.LinePositions(widths, {600, 400});
    // Positions are lower-left corners with y counted upwards, and lines fill a column from the
    // top down before the next one starts. The height left by three rows is shared by four equal
    // gaps: (400 - 3 * 60.241) / 4 = 54.82, the y of the third line.
    const Vec2 expected[] = {
        {0, 284.94f}, {0, 169.88f}, {0, 54.82f}, {279.52f, 284.94f}, {279.52f, 169.88f}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(pos[i].x, expected[i].x, kTol) << i;
        EXPECT_NEAR(pos[i].y, expected[i].y, kTol) << i;
    }
    // The second column ends exactly at the right edge.
    EXPECT_NEAR(pos[4].x + widths[4], 600, kTol);
}

TEST(BoardGeometry, ColumnsAndRowsByAnswerCount) {
    // The counts sit on both sides of each change: 4 and 5 answers for the second column, 10 and
    // 11 for the third. The rows are the answers divided by the columns, rounded up, so 16 answers
    // in 3 columns need 6 rows.
    struct Case {
        int n, cols, rows;
    } cases[] = {{1, 1, 1}, {4, 1, 4}, {5, 2, 3}, {10, 2, 5}, {11, 3, 4}, {12, 3, 4}, {16, 3, 6}};
    for (const auto& c : cases) {
        BoardGeometry g =
            BoardGeometry::Compute(std::vector<int>(static_cast<size_t>(c.n), 4), {1000, 700});
        EXPECT_EQ(g.numCol, c.cols) << c.n;
        EXPECT_EQ(g.numRow, c.rows) << c.n;
    }
}

TEST(BoardGeometry, OneColumnWithALongLineSpreadsTheLinesEvenly) {
    const Vec2 area{600, 600};
    BoardGeometry g = BoardGeometry::Compute({3, 7}, area);
    EXPECT_TRUE(g.hasLongLine);
    // Seven cells and the six gaps between them fill the width: 600 / 7.48 = 80.21.
    EXPECT_NEAR(g.cellSize, 600 / (6 * 0.08f + 7), kTol);
    auto pos = g.LinePositions(
        {BoardGeometry::LineWidth(3, g.cellSize), BoardGeometry::LineWidth(7, g.cellSize)}, area);
    float c = g.cellSize;
    float below = pos[1].y, between = pos[0].y - pos[1].y - c, above = area.y - pos[0].y - c;
    EXPECT_NEAR(below, between, kTol);
    EXPECT_NEAR(above, between, kTol);
    EXPECT_NEAR(pos[1].x, 0, kTol);  // the long line fills the width

    // Without a long line the rows keep 0.4c margins and 0.08c gaps.
    const Vec2 low{600, 300};
    // The height is the limit here: two margins of 0.4, two cells and one gap of 0.08 make 2.88
    // cells, so a cell is 300 / 2.88 = 104.17.
    BoardGeometry fit = BoardGeometry::Compute({3, 4}, low);
    EXPECT_FALSE(fit.hasLongLine);
    // The widths are made up and do not match the cell size. Centring uses the widths passed in,
    // hence x = (600 - 100) / 2 = 250.
    auto p = fit.LinePositions({100, 100}, low);
    EXPECT_NEAR(p[1].y, 0.4f * fit.cellSize, kTol);
    EXPECT_NEAR(p[0].y, 0.4f * fit.cellSize + 1.08f * fit.cellSize, kTol);
    EXPECT_NEAR(low.y - p[0].y - fit.cellSize, 0.4f * fit.cellSize, kTol);
    EXPECT_NEAR(p[0].x, 250, kTol);  // centred
}

TEST(BoardGeometry, AHeightLimitedBoardCentresItsColumns) {
    const Vec2 area{1000, 200};
    BoardGeometry g = BoardGeometry::Compute({3, 3, 3, 3, 3, 3}, area);
    float c = g.cellSize;
    // Three rows with a gap of 0.08 cells above, between and below them take 3.32 cells of the
    // height, which gives 60.24.
    EXPECT_NEAR(c, 200 / (4 * 0.08f + 3), kTol);
    // Counted in cells across both columns: the 0.4 between the columns, two inner gaps in each of
    // two lines, and six letters. That is 6.72 cells or about 404.8, leaving 297.6 on either side.
    float units = 0.4f + 4 * 0.08f + 6;
    EXPECT_NEAR(g.startFirstColX, (1000 - units * c) / 2, kTol);
    std::vector<float> widths(6, BoardGeometry::LineWidth(3, c));
    auto pos = g.LinePositions(widths, area);
    EXPECT_NEAR(pos[0].x, g.startFirstColX, kTol);
    // Both columns together are centred.
    EXPECT_NEAR(pos[3].x + widths[3], 1000 - g.startFirstColX, kTol);
    EXPECT_NEAR(pos[2].y, 0.08f * c, kTol);
    EXPECT_NEAR(pos[1].y - pos[2].y - c, 0.08f * c, kTol);
}

// A board in a harness: the templates, a preview and a 600 x 400 board.
struct BoardFixture : ::testing::Test {
    // Each test runs on a new fixture object and so starts with an empty store; progress saved by
    // one test cannot reach the next.
    engine::SettingsStore store;
    testing_support::Harness h;
    WordRegion* board = nullptr;
    TextPreview* preview = nullptr;

    void SetUp() override {
        engine::PlayerPrefs::Bind(&store);
        testing_support::UseProjectAssets();
        GameState::Reset();
        engine::Node* root = h.root();
        root->AddChild("Config")->AddComponent<ConfigController>();
        SceneTemplates::Create(root);
        engine::Node* p = root->AddChild("Preview");
        p->SetAnchors({0, 0}, {0, 0});
        p->SetAnchoredPosition({540, 900});
        preview = p->AddComponent<TextPreview>();
        engine::Node* t = p->AddChild("Text");
        t->SetSize({600, 100});
        preview->text = t->AddComponent<engine::Text>();
        engine::Node* b = root->AddChild("Board");
        b->SetAnchors({0, 0}, {0, 0});
        b->SetPivot({0, 0});
        b->SetSize({600, 400});
        b->SetAnchoredPosition({240, 1200});
        board = b->AddComponent<WordRegion>();
        // Found letters start their flight at this preview's text, so the board needs it before a
        // test plays an answer.
        board->textPreview = preview;
    }
    void TearDown() override {
        // The binding is global and points at a member of this fixture, so it has to be dropped
        // before the fixture is destroyed.
        engine::PlayerPrefs::Bind(nullptr);
        GameState::Reset();
    }
    void Load(const std::string& answers) { board->Load(GameLevel{"abcdefg", answers, ""}); }
    // Reads the cells in stored order, whatever the reveal order, with a dot for a cell that has
    // no text yet: "C.B" is "cab" with its middle letter hidden.
    static std::string Shown(const LineWord* line) {
        std::string out;
        for (const Cell* c : line->cells)
            out += c->letterText->text.empty() ? "." : c->letterText->text;
        return out;
    }
};

TEST_F(BoardFixture, LoadPlacesLinesAndCellsOfTheWorkedExample) {
    Load("cab|bad|face|dace|faced");
    ASSERT_EQ(board->lines.size(), 5u);
    EXPECT_EQ(board->numCol, 2);
    const Vec2 expected[] = {
        {0, 284.94f}, {0, 169.88f}, {0, 54.82f}, {279.52f, 284.94f}, {279.52f, 169.88f}};
    for (size_t i = 0; i < 5; ++i) {
        engine::Node* n = board->lines[i]->node();
        // The line's lower-left corner, from the board's lower-left corner.
        Vec2 corner = n->LocalPosition().xy() + Vec2{n->Rect().x, n->Rect().y};
        EXPECT_NEAR(corner.x, expected[i].x, kTol) << i;
        EXPECT_NEAR(corner.y, expected[i].y, kTol) << i;
    }
    const LineWord* line = board->lines[4];
    EXPECT_EQ(line->answer, "FACED");
    EXPECT_NEAR(line->node()->Size().x, 320.48f, kTol);
    float c = board->cellSize;
    for (int i = 0; i < 5; ++i) {
        const Cell* cell = line->cells[static_cast<size_t>(i)];
        // Cell positions are centres, measured here from the line's left edge. The fifth centre is
        // at 4.82 cells, and half a cell more ends at 5.32, the line's full width.
        EXPECT_NEAR(cell->node()->LocalPosition().x - line->node()->Rect().x,
                    c / 2 + static_cast<float>(i) * 1.08f * c, kTol);
        EXPECT_NEAR(cell->node()->Size().x, c, kTol);
        EXPECT_NEAR(cell->letterText->node()->LocalScale().x, c / 80, 1e-4f);
        EXPECT_FALSE(cell->isShown);
        EXPECT_TRUE(cell->letterText->text.empty());
    }
    EXPECT_EQ(line->cells[1]->letter, "A");
}

TEST_F(BoardFixture, RestoringProgressShowsExactlyTheSavedCells) {
    // One string per line and one digit per cell, where 1 means shown. A line counts as shown only
    // when all its digits are 1, so "101" leaves the first line open.
    Prefs::levelProgress({"101", "111"});
    Load("cab|bad");
    EXPECT_EQ(Shown(board->lines[0]), "C.B");
    EXPECT_FALSE(board->lines[0]->isShown);
    EXPECT_TRUE(board->lines[1]->isShown);
    EXPECT_EQ(Shown(board->lines[1]), "BAD");
    EXPECT_EQ(Prefs::levelProgress().size(), 2u);  // kept: it matches
}

TEST_F(BoardFixture, ProgressThatDoesNotMatchTheLevelIsDeleted) {
    // The level has two lines of three letters. The saved sets fail in turn by a missing line, a
    // line that is too short and a line that is too long.
    const std::vector<std::vector<std::string>> stale = {{"111"}, {"111", "11"}, {"111", "1111"}};
    for (const auto& saved : stale) {
        for (auto* l : board->lines)
            h.engine().Destroy(l->node());
        // The list holds plain pointers into the destroyed nodes, so it is emptied with them;
        // lines[0] below is then the line of this pass.
        board->lines.clear();
        h.Step();
        Prefs::levelProgress(saved);
        Load("cab|bad");
        EXPECT_FALSE(store.HasKey("level_progress")) << saved.size();
        EXPECT_EQ(Shown(board->lines[0]), "...");
    }
}

TEST_F(BoardFixture, AFoundWordFliesInLetterByLetterFromThePreview) {
    Load("cab|bad");
    // With the preview enlarged, the closing check against the cell size over 80 also shows that a
    // letter's resting scale does not come from the preview.
    preview->text->node()->SetLocalScale({1.5f, 1.5f, 1});
    LineWord* line = board->lines[0];
    line->ShowAnswer();
    EXPECT_TRUE(line->isShown);
    for (const Cell* c : line->cells)
        EXPECT_TRUE(c->isShown);  // found at once

    h.Step();  // the first letter leaves the preview
    engine::Node* glyph = line->cells[0]->letterText->node();
    EXPECT_EQ(line->cells[0]->letterText->text, "C");
    // In flight the letter hangs under a shared node instead of its cell, and it returns to the
    // cell on landing.
    EXPECT_EQ(glyph->parent(), SceneTemplates::instance->textFlyTransform);
    EXPECT_TRUE(line->cells[1]->letterText->text.empty());
    // The second letter leaves while the first is still in its 0.2 s flight, so flights overlap.
    h.Run(0.1);
    EXPECT_EQ(line->cells[1]->letterText->text, "A");
    EXPECT_TRUE(line->cells[2]->letterText->text.empty());
    h.Run(0.12);  // the first flight (0.2 s) has landed and pulses
    EXPECT_EQ(glyph->parent(), line->cells[0]->node());
    float rest = board->cellSize / 80;
    EXPECT_GT(glyph->LocalScale().x, rest);
    h.Run(0.4);
    EXPECT_NEAR(glyph->LocalScale().x, rest, 1e-4f);
    EXPECT_NEAR(glyph->WorldPosition().x, line->cells[0]->node()->WorldPosition().x, kTol);
}

TEST_F(BoardFixture, FlightsStartAtThePreviewAndBendRightOfTheirDirection) {
    Load("cab");
    Cell* cell = board->lines[0]->cells[2];
    engine::Vec3 start = preview->text->node()->WorldPosition();
    engine::Vec3 end = cell->node()->WorldPosition();
    cell->Animate();
    engine::Node* glyph = cell->letterText->node();
    EXPECT_NEAR(glyph->WorldPosition().x, start.x, kTol);
    EXPECT_NEAR(glyph->WorldPosition().y, start.y, kTol);
    h.Run(0.1);
    // Halfway through, the letter is off the straight line, to the right.
    engine::Vec2 d = (end - start).xy(), p = (glyph->WorldPosition() - start).xy();
    // With y upwards, a negative cross product puts p clockwise of d, which is to its right. For d
    // = (0, 1) and p = (0.1, 0.5) it is 0 * 0.5 - 1 * 0.1 = -0.1.
    float cross = d.x * p.y - d.y * p.x;
    EXPECT_LT(cross, 0);
}

TEST_F(BoardFixture, RightToLeftRevealsFromTheLastCellAndKeepsTheCellOrder) {
    // Set before loading, because the line built by the load carries the direction as its own
    // flag.
    ConfigController::instance->config.isWordRightToLeft = true;
    Load("cab");
    LineWord* line = board->lines[0];
    EXPECT_TRUE(line->RTL);
    EXPECT_EQ(line->cells[0]->letter, "C");
    line->ShowAnswer();
    h.Step();
    EXPECT_EQ(Shown(line), "..B");
}

TEST_F(BoardFixture, HintsRevealAPrefixOrInRightToLeftASuffix) {
    for (bool rtl : {false, true}) {
        for (auto* l : board->lines)
            h.engine().Destroy(l->node());
        board->lines.clear();
        h.Step();
        ConfigController::instance->config.isWordRightToLeft = rtl;
        Load("cab");
        LineWord* line = board->lines[0];
        // Indexed by the direction flag: row 0 is left to right, row 1 right to left. Hints show
        // their letter at once, so no frame is run between a hint and its check.
        const char* steps[2][3] = {{"C..", "CA.", "CAB"}, {"..B", ".AB", "CAB"}};
        for (int i = 0; i < 3; ++i) {
            line->ShowHint();
            EXPECT_EQ(Shown(line), steps[rtl][i]) << rtl;
            EXPECT_EQ(line->isShown, i == 2) << rtl << i;
        }
        EXPECT_EQ(line->Progress(), "111");
    }
}

TEST_F(BoardFixture, AHintPulsesTheRevealedLetter) {
    Load("cab");
    Cell* cell = board->lines[0]->cells[0];
    float rest = cell->letterText->node()->LocalScale().x;
    cell->ShowHint();
    h.Run(0.15);
    // The peak is 1.3 times the resting scale about 0.15 s in. The wider tolerance allows for a
    // frame that does not fall exactly on the peak.
    EXPECT_NEAR(cell->letterText->node()->LocalScale().x, 1.3f * rest, 0.02f * rest);
    h.Run(0.17);
    EXPECT_NEAR(cell->letterText->node()->LocalScale().x, rest, 1e-4f);
}

TEST(BoardProgress, CheckLevelProgressComparesCountsAndLengthsOnly) {
    const std::vector<std::string> answers = {"cab", "face"};
    // The characters themselves are not looked at: "xyz" passes for "cab" because both have three.
    EXPECT_TRUE(WordRegion::CheckLevelProgress({"xyz", "0000"}, answers));
    EXPECT_FALSE(WordRegion::CheckLevelProgress({"111"}, answers));
    EXPECT_FALSE(WordRegion::CheckLevelProgress({"111", "111"}, answers));
    EXPECT_FALSE(WordRegion::CheckLevelProgress({"111", "1111", "1"}, answers));
}

}  // namespace
