// Where the play screen's messages show: "Already found", the tip of a hint
// without stars and the toasts hide neither a board cell nor the wheel, on
// every board shape of the game and on tall, wide and tiny screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "engine/Log.h"
#include "engine/Node.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Cell.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/puzzle/Letters.h"
#include "game/play/ExtraWord.h"
#include "game/play/PlayMessage.h"
#include "game/wheel/Pan.h"
#include "services/prefs/GameState.h"
#include "services/utils/Toast.h"
#include "tests/screens/ScreenFlow.h"

namespace {

using engine::RectF;
using engine::Vec2;

// The node's rectangle on the screen (its axis-aligned bounds).
RectF OnScreen(const engine::Node* n) {
    RectF r = n->Rect();
    engine::Affine t = n->WorldTransform();
    // All four corners are transformed, because under a rotation any of them can become the
    // leftmost or the topmost one.
    Vec2 corners[] = {t.Apply({r.x, r.y}), t.Apply({r.xMax(), r.y}), t.Apply({r.x, r.yMax()}),
                      t.Apply({r.xMax(), r.yMax()})};
    // The bounds start from a real corner and not from zero, which would pull the screen's origin
    // into the rectangle.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rectangles that merely touch do not overlap: with a spanning 0 to
// 10 and b spanning 10 to 20, b.x < a.xMax() is 10 < 10, false.
bool Overlap(const RectF& a, const RectF& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Clamping the centre into the rectangle gives the rectangle's point nearest to it, or the centre
// itself when it lies inside, at distance 0. For a rectangle from (0, 0) to (10, 10), a centre at
// (13, 14) and radius 5, the nearest point is (10, 10) at distance 5, which only touches and does
// not count.
bool OverlapsCircle(const RectF& r, Vec2 centre, float radius) {
    float x = std::clamp(centre.x, r.x, r.xMax());
    float y = std::clamp(centre.y, r.y, r.yMax());
    return engine::Distance(Vec2{x, y}, centre) < radius;
}

// One level for every board shape (columns and rows) the game has.
std::vector<std::array<int, 3>> OneLevelPerBoardShape() {
    // Keyed by columns and rows, so the result comes out in a fixed order whatever level supplied
    // each shape.
    std::map<std::pair<int, int>, std::array<int, 3>> shapes;
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            for (int l = 0; l < Brisk::Utils::GetNumLevels(w, s); ++l) {
                auto level = Brisk::Utils::Load(w, s, l);
                if (!level) continue;
                std::vector<int> lengths;
                for (const auto& a : level->AnswerList())
                    lengths.push_back(static_cast<int>(Letters::Count(a)));
                // Every level is laid out in the same area, so shapes differ only through the word
                // lengths and not through the space given.
                auto g = BoardGeometry::Compute(lengths, {1000, 600});
                // emplace leaves an existing key alone, so the first level found with a shape
                // stands for it.
                shapes.emplace(std::make_pair(g.numCol, g.numRow), std::array<int, 3>{w, s, l});
            }
    std::vector<std::array<int, 3>> out;
    for (auto& [shape, at] : shapes)
        out.push_back(at);
    return out;
}

TEST(PlayMessagesTest, MessagesNeverHideTheBoardOrTheWheel) {
    engine::LogCapture quiet;
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    const auto levels = OneLevelPerBoardShape();
    // With an empty list the loops below would check nothing and still pass.
    ASSERT_GE(levels.size(), 4u);
    size_t sixRows = 0;
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1080, 2520}, Vec2{2048, 1536}, Vec2{240, 320}}) {
        for (auto [w, s, l] : levels) {
            // Names the screen and the level in each failure, for example "1080x1920 level 2-3-5";
            // the same checks run for many combinations.
            SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) +
                         " level " + std::to_string(w) + "-" + std::to_string(s) + "-" +
                         std::to_string(l));
            // The place must be set before Open, which builds and starts the play screen for it.
            GameState::Reset();
            GameState::currentWorld = w;
            GameState::currentSubWorld = s;
            GameState::currentLevel = l;
            flow.Open(Scenes::kPlay, screen);
            ASSERT_NE(WordRegion::instance, nullptr);
            ASSERT_NE(Pan::instance, nullptr);
            // Counts once per screen size and level, so it shows only that tall boards were met,
            // not how many there are.
            if (WordRegion::instance->numRow >= 6) ++sixRows;

            // Every message at once, at full size.
            ASSERT_NE(PlayMessage::instance, nullptr);
            PlayMessage::instance->Show("Not enough stars");
            ExtraWord::instance->ShowMessage();
            Toast::instance->ShowMessage(
                "Welcome back! Here are 10 stars for coming back to play today.", 3);
            flow.harness().Run(0.5);
            // These nodes belong to the screen just opened. The next Open destroys its engine, so
            // they are collected afresh in each round and must not be kept.
            std::vector<const engine::Node*> messages{
                PlayMessage::instance->node(), ExtraWord::instance->existMessage,
                Toast::instance->backgroundTransform, Toast::instance->messageTransform};
            const engine::Node* wheel = flow.Find("Wheel");
            // The wheel is round, so half its width serves as the radius, and a message may reach
            // into the corners of its bounding rectangle.
            RectF disc = OnScreen(wheel);
            for (const engine::Node* m : messages) {
                // A hidden message could pass the overlap checks without proving anything, so each
                // one must really be on show.
                ASSERT_TRUE(m->activeInHierarchy()) << m->name();
                RectF r = OnScreen(m);
                EXPECT_FALSE(OverlapsCircle(r, disc.Center(), disc.w / 2)) << m->name();
                for (const LineWord* line : WordRegion::instance->lines)
                    for (const Cell* c : line->cells)
                        EXPECT_FALSE(Overlap(r, OnScreen(c->node()))) << m->name();
            }
        }
    }
    EXPECT_GT(sixRows, 0u);  // the boards the message used to cover
}

}  // namespace
