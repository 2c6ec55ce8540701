// The letter wheel: slots, the saved arrangement and its shuffle, the swipe
// with back-tracking, the chain and the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "app/Script.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/level/ConfigController.h"
#include "game/level/Const.h"
#include "game/puzzle/Letters.h"
#include "game/wheel/CatmullRom.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "game/wheel/SeededShuffle.h"
#include "game/wheel/TextPreview.h"
#include "services/prefs/GameState.h"
#include "services/utils/CUtils.h"
#include "tests/game/PlaySession.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Seeds 0 to 17 are each asked twice, and the result also has to pass the wheel's own arrangement
// check, so an order with a repeated or dropped slot fails here too.
TEST(SeededShuffle, TheSameSeedGivesTheSameOrder) {
    for (int seed = 0; seed < 18; ++seed) {
        auto a = SeededShuffle::Order(7, seed);
        EXPECT_EQ(a, SeededShuffle::Order(7, seed));
        EXPECT_TRUE(Pan::IsArrangement(a, 7));
    }
    // Without this, a generator that ignored its seed would still pass the loop above.
    EXPECT_NE(SeededShuffle::Order(7, 1), SeededShuffle::Order(7, 2));
    // Pinned: saved arrangements and level buttons rely on this generator.
    EXPECT_EQ(SeededShuffle::Order(5, 3), (std::vector<int>{3, 2, 4, 0, 1}));
}

// Each refused list breaks one rule for three slots: too short, slot 0 named twice, and 3 where
// the highest slot is 2.
TEST(Arrangement, OnlyPermutationsOfAllSlotsCount) {
    EXPECT_TRUE(Pan::IsArrangement({2, 0, 1}, 3));
    EXPECT_FALSE(Pan::IsArrangement({0, 1}, 3));
    EXPECT_FALSE(Pan::IsArrangement({0, 0, 1}, 3));
    EXPECT_FALSE(Pan::IsArrangement({0, 1, 3}, 3));
}

// The sample count follows (points + 2) x samples per point, and the wheel's chain relies on the
// same rule. The last sample must land on the last point, or the drawn line would stop short of
// the finger or letter.
TEST(CatmullRom, SamplesEndOnTheLastPointAndKeepStraightLinesStraight) {
    std::vector<Vec3> pts{{0, 0}, {100, 0}, {200, 0}};
    auto out = CatmullRom::Smooth(pts, 8);
    ASSERT_EQ(out.size(), 40u);  // (3 + 2) x 8
    EXPECT_NEAR(out.back().x, 200, 1e-3f);
    for (const Vec3& p : out)
        EXPECT_NEAR(p.y, 0, 1e-3f);
    // One point makes no curve, so it comes back as a single sample instead of the (1 + 2) x 8 =
    // 24 the rule would give.
    EXPECT_EQ(CatmullRom::Smooth({{5, 5}}, 8).size(), 1u);
    // A closed loop wraps round: the curve leaves and returns smoothly.
    auto loop = CatmullRom::Smooth({{0, 0}, {100, 0}, {50, 80}, {0, 0}}, 8);
    // Repeating the first point at the end counts as a fourth point: (4 + 2) x 8 = 48. Closing the
    // loop changes the shape, not the count.
    EXPECT_EQ(loop.size(), 48u);
    EXPECT_NEAR(loop.back().x, 0, 1e-3f);
    EXPECT_NEAR(loop.back().y, 0, 1e-3f);
}

// With no slots the answer is -1, so a caller has to check the sign before using it as an index.
// In the second call the slot at distance 5 beats the two at distance 10; with only those two
// left, index 0 wins the tie.
TEST(LineDrawerRules, NearestSlotPrefersTheLowerIndexOnATie) {
    EXPECT_EQ(LineDrawer::GetNearestPosition({0, 0}, {}), -1);
    EXPECT_EQ(LineDrawer::GetNearestPosition({0, 0}, {{10, 0}, {-10, 0}, {0, 5}}), 2);
    EXPECT_EQ(LineDrawer::GetNearestPosition({0, 0}, {{10, 0}, {-10, 0}}), 0);
}

// The session is built from the store, so the store has to be declared first. It outlives each
// Open, which lets a test plant a saved order before opening a level and read back what was
// written. The accessors follow the current instances, so they need an opened level.
struct WheelTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};

    testing_support::Harness& h() { return session.harness(); }
    Pan& pan() { return *Pan::instance; }
    LineDrawer& drawer() { return *LineDrawer::instance; }
    // The index is a place on the wheel, not a letter of the level's word; the letter lying there
    // is the one at the same index of panWord.
    Vec2 Slot(int k) { return pan().letterPositions[static_cast<size_t>(k)].xy(); }
    // The key ends in world, subworld and level, so this reads the order only for tests that open
    // 0, 0, 6.
    std::string SavedOrder() { return store.GetString("pan_word_indexes_v2_0_0_6"); }
    engine::Color Plate() {
        return TextPreview::instance->backgroundRT->GetComponent<engine::Shape>()->color;
    }
};

// Slots run round a circle of radius 90 from 90 degrees in steps of 360 / 3. Slot 0 is at (0, 90),
// and slot 1, at 210 degrees, is near (-77.9, -45).
TEST_F(WheelTest, ThreeSlotsSitAt90_210And330DegreesAndTheFirstOrderIsSeeded) {
    session.Open(0, 0, 4);  // "tae"
    ASSERT_EQ(pan().numLetters, 3);
    const float angles[] = {90, 210, 330};
    for (int k = 0; k < 3; ++k) {
        float a = angles[k] * std::numbers::pi_v<float> / 180;
        EXPECT_NEAR(pan().letterLocalPositions[static_cast<size_t>(k)].x, 90 * std::cos(a), 1e-3f);
        EXPECT_NEAR(pan().letterLocalPositions[static_cast<size_t>(k)].y, 90 * std::sin(a), 1e-3f);
    }
    // The seed expected here is the level number, 4, just as level 6 expects seed 6 further down.
    auto order = SeededShuffle::Order(3, 4);
    EXPECT_EQ(pan().indexes, order);
    // Saved at once as three numbers joined by bars.
    EXPECT_EQ(
        store.GetString("pan_word_indexes_v2_0_0_4"),
        std::to_string(order[0]) + "|" + std::to_string(order[1]) + "|" + std::to_string(order[2]));
    // Glyph j sits on the slot that shows it.
    for (int j = 0; j < 3; ++j) {
        // letterTexts keeps the order of the level's word while indexes is read by slot, so SlotOf
        // has to turn glyph j into the slot holding it before the two positions can be compared.
        Vec3 at = pan().letterTexts[static_cast<size_t>(j)]->node()->WorldPosition();
        EXPECT_NEAR(at.x, pan().letterPositions[static_cast<size_t>(pan().SlotOf(j))].x, 1e-2f);
    }
    // indexes gives, for each slot, the letter of the level's word lying there, so walking it in
    // slot order spells panWord.
    std::string panWord;
    for (int i : order)
        panWord += "tae"[static_cast<size_t>(i)];
    EXPECT_EQ(pan().panWord, panWord);
    EXPECT_EQ(TextPreview::instance->word, Letters::Upper(panWord));
}

TEST_F(WheelTest, ASavedOrderIsKeptAndABrokenOneReplaced) {
    // The order has to be stored before the level opens. The word is "hosw", so 2, 0, 3, 1 picks
    // s, h, w, o.
    store.SetString("pan_word_indexes_v2_0_0_6", "2|0|3|1");
    session.Open(0, 0, 6);
    EXPECT_EQ(pan().indexes, (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(pan().panWord, "shwo");
    EXPECT_EQ(TextPreview::instance->word, "SHWO");
    // For four letters these are one number short, use 0 twice, and name a letter 9 that does not
    // exist.
    for (const char* broken : {"2|0|1", "0|0|1|2", "0|1|2|9"}) {
        store.SetString("pan_word_indexes_v2_0_0_6", broken);
        session.Open(0, 0, 6);
        EXPECT_EQ(pan().indexes, SeededShuffle::Order(4, 6)) << broken;
        // The replacement is written back as well, so the broken text does not stay in the store
        // for the next start.
        EXPECT_EQ(SavedOrder(), CUtils::BuildStringFromCollection(SeededShuffle::Order(4, 6)));
    }
}

TEST_F(WheelTest, ShuffleAlwaysChangesTheOrderSavesItAndMovesTheLetters) {
    session.Open(0, 0, 6);
    // Four letters have 24 orders, and one of them is the current one, so a plain random draw
    // would now and then change nothing. Repeating the shuffle gives such a repeat a chance to
    // show.
    for (int i = 0; i < 10; ++i) {
        std::vector<int> before = pan().indexes;
        pan().Shuffle();
        EXPECT_NE(pan().indexes, before);
        EXPECT_TRUE(Pan::IsArrangement(pan().indexes, 4));
        EXPECT_EQ(SavedOrder(), CUtils::BuildStringFromCollection(pan().indexes));
    }
    // The order changes at once, but the glyphs are given time to travel before their positions
    // are compared with the slots.
    h().Run(0.2);
    for (int j = 0; j < 4; ++j) {
        Vec3 at = pan().letterTexts[static_cast<size_t>(j)]->node()->WorldPosition();
        Vec3 slot = pan().letterPositions[static_cast<size_t>(pan().SlotOf(j))];
        EXPECT_NEAR(at.x, slot.x, 1e-2f);
        EXPECT_NEAR(at.y, slot.y, 1e-2f);
    }
}

TEST_F(WheelTest, DraggingBackOntoTheSecondToLastLetterUnjoinsTheLastOne) {
    session.Open(0, 0, 6);
    // The last argument keeps the finger down at the end of the path, so the chain can be read
    // before a release clears it.
    h().Drag({Slot(0), Slot(1)}, 0.2, false);
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{0, 1}));
    // Had the old chain 0, 1 been kept, reaching slot 0 again would have un-joined slot 1 and left
    // only 0. The result 1, 0 shows that the press started a new chain.
    h().Drag({Slot(1), Slot(0)}, 0.2, false);  // a fresh press continues nothing
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{1, 0}));
    h().Up(Slot(0));

    h().Down(Slot(0));
    for (int k : {1, 2, 0})
        h().Move(Slot(k));  // A B C, then A: joined but not second-to-last
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{0, 1, 2}));
    h().Move(Slot(1));  // back onto B: C is un-joined
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{0, 1}));
    h().Move(Slot(0));  // and onto A: B goes too
    EXPECT_EQ(drawer().currentIndexes, (std::vector<int>{0}));
    auto letters = pan().panWord;
    EXPECT_EQ(TextPreview::instance->GetText(),
              std::string(1, static_cast<char>(std::toupper(letters[0]))));
    h().Up(Slot(0));
    EXPECT_TRUE(drawer().currentIndexes.empty());
}

TEST_F(WheelTest, TheChainFollowsTheFingerAndRestsOnTheLastLetter) {
    session.Open(0, 0, 6);
    const Vec2 center{540, 560};
    h().Down(center);  // far from every letter
    EXPECT_TRUE(drawer().currentIndexes.empty());
    EXPECT_TRUE(drawer().points.empty());
    h().Move(Slot(0));
    // With a single letter joined the chain runs to the finger even inside that letter, so the
    // second point is the offset position and not the slot's centre.
    Vec2 off = Slot(0) + Vec2{0, -40};  // still inside the letter
    h().Move(off);
    ASSERT_EQ(drawer().points.size(), 2u);  // first letter to the finger
    EXPECT_NEAR(drawer().points[1].x, off.x, 1e-3f);
    EXPECT_NEAR(drawer().points[1].y, off.y, 1e-3f);
    EXPECT_FALSE(drawer().lineRenderer->points.empty());

    h().Move(Slot(1));
    // From the second letter on, a finger still inside the last joined letter adds no point of its
    // own: the chain ends on the slot's centre, without the offset of 10. Once the finger leaves
    // for the middle, it becomes the third point.
    h().Move(Slot(1) + Vec2{10, 10});  // resting on the letter just joined
    ASSERT_EQ(drawer().points.size(), 2u);
    EXPECT_NEAR(drawer().points.back().x, Slot(1).x, 1e-3f);
    EXPECT_EQ(drawer().positions.size(), 32u);  // (2 + 2) x 8
    h().Move(center);
    EXPECT_EQ(drawer().points.size(), 3u);
    h().Up(center);
    EXPECT_TRUE(drawer().lineRenderer->points.empty());
}

// The circles have radius 20. A line at a distance of exactly 20 only touches them and does not
// count, matching the one-sample rule, which also needs a distance below the radius. The last case
// has no length at all and must still report the circle it rests in.
TEST(LineDrawerRules, ASegmentCrossesTheCirclesItEntersInTheOrderItEntersThem) {
    const std::vector<Vec3> c{{0, 0}, {100, 0}, {200, 0}, {100, 100}};
    using V = std::vector<int>;
    EXPECT_EQ(LineDrawer::SlotsCrossed({-50, 0}, {250, 0}, c, 20), (V{0, 1, 2}));
    EXPECT_EQ(LineDrawer::SlotsCrossed({250, 0}, {-50, 0}, c, 20), (V{2, 1, 0}));
    EXPECT_EQ(LineDrawer::SlotsCrossed({5, 5}, {100, 90}, c, 20), (V{0, 3}));    // starts inside 0
    EXPECT_TRUE(LineDrawer::SlotsCrossed({0, 50}, {200, 50}, c, 20).empty());    // passes between
    EXPECT_TRUE(LineDrawer::SlotsCrossed({-50, 20}, {250, 20}, c, 20).empty());  // only grazes
    EXPECT_TRUE(LineDrawer::SlotsCrossed({-50, 0}, {-30, 0}, c, 20).empty());    // stops short
    EXPECT_EQ(LineDrawer::SlotsCrossed({100, 5}, {100, 5}, c, 20), (V{1}));      // resting
}

// What a finger that never skips a point would join along `path`: the path
// walked in steps of one unit, each step judged by the one-sample rule
// (the nearest letter within the hit radius joins, or un-joins the last
// when it is the second-to-last).
std::vector<int> JoinedAlong(const std::vector<Vec2>& path, const std::vector<Vec3>& slots,
                             float radius) {
    // Holds slots in the order they were joined, each at most once. Both the path and the slots
    // must be non-empty, since their first elements are read without a check.
    std::vector<int> joined;
    auto visit = [&](Vec2 p) {
        // The sample borrows the depth of the first slot, so a difference in depth does not add to
        // the distances being compared.
        int s = LineDrawer::GetNearestPosition({p.x, p.y, slots[0].z}, slots);
        if (s < 0 || engine::Distance(slots[static_cast<size_t>(s)].xy(), p) >= radius) return;
        size_t n = joined.size();
        // This test has to come before the search for an already joined slot, which would also
        // find the second-to-last one and ignore it. With 0, 1, 2 joined, a visit to 1 leaves 0,
        // 1.
        if (n >= 2 && joined[n - 2] == s)
            joined.pop_back();
        else if (std::find(joined.begin(), joined.end(), s) == joined.end())
            joined.push_back(s);
    };
    visit(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        float length = engine::Distance(path[i - 1], path[i]);
        // Rounding up keeps each step at one unit or less, and the minimum of one avoids a
        // division by zero. On a three-letter wheel the second path below is slots 0, 1, 1, 2,
        // whose middle leg has no length.
        int steps = std::max(1, static_cast<int>(std::ceil(length)));
        for (int k = 1; k <= steps; ++k)
            visit(engine::Lerp(path[i - 1], path[i], float(k) / float(steps)));
    }
    return joined;
}

// The first level whose wheel has `letters` letters.
std::array<int, 3> LevelWithLetters(size_t letters) {
    // Levels are tried in playing order, and a level that fails to load is skipped before its word
    // is read. The word is trimmed first, so surrounding blanks do not count as letters.
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            for (int l = 0; l < Brisk::Utils::GetNumLevels(w, s); ++l)
                if (auto level = Brisk::Utils::Load(w, s, l);
                    level && Letters::Count(Letters::Trim(level->word)) == letters)
                    return {w, s, l};
    // A missing wheel size fails the test with a clear message instead of opening some unrelated
    // level.
    throw std::runtime_error("no level with " + std::to_string(letters) + " letters");
}

TEST_F(WheelTest, FastSwipesJoinEveryLetterThePathCrossesOnEveryWheelSize) {
    // Ten times the scripts' usual 0.3 s: a whole swipe lasts two frames.
    const double seconds = 0.03;
    for (size_t n = 3; n <= 7; ++n) {
        auto [w, s, l] = LevelWithLetters(n);
        session.Open(w, s, l);
        ASSERT_EQ(pan().numLetters, static_cast<int>(n));
        // Only the preview is looked at: the board judges nothing here, so
        // no finished level gets in the way of the next swipe.
        WordRegion::instance = nullptr;
        const int k = static_cast<int>(n);
        // Around the wheel; across it and back; back-tracking onto the
        // second-to-last letter; pressing and releasing off the centres.
        const std::vector<std::vector<Vec2>> paths{
            [&] {
                std::vector<Vec2> p;
                for (int i = 0; i < k; ++i)
                    p.push_back(Slot(i));
                return p;
            }(),
            {Slot(0), Slot(k / 2), Slot(1), Slot(k - 1)},
            {Slot(0), Slot(1), Slot(2), Slot(1), Slot(k - 1)},
            {Slot(k - 1) + Vec2{25, -20}, Slot(0), Slot(1) + Vec2{-30, 15}},
        };
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE("letters " + std::to_string(n) + ", path " + std::to_string(i));
            const auto& path = paths[i];
            // The slow walk uses the real slot positions and hit radius, so letters the path
            // happens to cross between its named points are expected as well.
            std::vector<int> want = JoinedAlong(path, pan().letterPositions, drawer().HitRadius());
            ASSERT_GE(want.size(), 2u);
            std::string word;
            // The walk yields slots while the preview shows capital letters, so each slot is
            // looked up in the shuffled panWord.
            for (int slot : want)
                word += Letters::Upper(Letters::Split(pan().panWord)[static_cast<size_t>(slot)]);

            // Played by a script: one pointer sample a frame.
            std::string line = "drag";
            for (Vec2 p : path)
                line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
            auto parsed = app::ParseScript(line + " " + std::to_string(seconds) + "\n");
            ASSERT_TRUE(parsed.error.empty()) << parsed.error;
            app::ScriptPlayer player(parsed.commands, nullptr);
            int frames = 0;
            while (!player.finished()) {
                // The player queues its pointer input first, so that the following step can handle
                // it in the same frame.
                player.BeforeFrame(h().engine().input(), testing_support::Harness::kFrame);
                h().Step();
                ++frames;
            }
            EXPECT_LE(frames, 3);
            EXPECT_EQ(TextPreview::instance->GetText(), word) << "scripted";
            h().Run(0.5);

            // The press, a few moves and the release, all in one frame.
            auto& in = h().engine().input();
            in.QueuePointer(engine::PointerPhase::Down, path.front());
            // The first and last points are left out, as the press and release carry them. The
            // last point therefore arrives only with the release, which must still join the
            // letters on its final stretch.
            for (size_t j = 1; j + 1 < path.size(); ++j)
                in.QueuePointer(engine::PointerPhase::Move, path[j]);
            in.QueuePointer(engine::PointerPhase::Up, path.back());
            h().Step();
            EXPECT_EQ(TextPreview::instance->GetText(), word) << "one frame";
            EXPECT_FALSE(drawer().isDragging);
            h().Run(0.5);
        }
    }
}

TEST_F(WheelTest, ATapThatJoinedNothingSubmitsTheEmptyWord) {
    session.Open(0, 0, 6);
    h().Tap({540, 560});
    // The plate's colour shows that the release was judged although no letter was joined, while
    // the preview's content stays hidden.
    EXPECT_EQ(Plate(), TextPreview::instance->wrongColor);
    EXPECT_FALSE(TextPreview::instance->content->activeSelf());
}

TEST_F(WheelTest, SwipesAndKeysHandTheJoinedLettersNotThePreviewTextToTheBoard) {
    // "hosw": HOW, WHO, SHOW. The preview is made to say the other word
    // before the release: the board judges what was joined.
    struct Case {
        bool keys;
        const char* joined;
        const char* shown;
        size_t line;
    };
    const Case cases[] = {{false, "HOW", "WHO", 0}, {true, "WHO", "HOW", 1}};
    for (const Case& c : cases) {
        session.Open(0, 0, 6);
        if (c.keys) {
            for (const std::string& l : Letters::Split(c.joined))
                h().Key(engine::Key::Letter, static_cast<char>(std::tolower(l[0])));
        } else {
            h().Drag(session.PathFor(c.joined), 0.3, false);
        }
        // This has to happen after the letters are joined and before the release or Enter, because
        // joining rewrites the preview and the release hands the word over.
        TextPreview::instance->SetText(c.shown);
        if (c.keys)
            h().Key(engine::Key::Enter);
        else
            h().Up(session.PathFor(c.joined).back());
        const auto& lines = WordRegion::instance->lines;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->isShown, i == c.line) << c.keys << " " << i;
        // Exactly one answer may leave the open list, so the puzzle's own state has to agree with
        // the lines shown.
        EXPECT_EQ(WordRegion::instance->puzzle.OpenAnswers().size(), lines.size() - 1) << c.keys;
    }
}

TEST_F(WheelTest, RightToLeftPreviewsTheJoinedLettersReversed) {
    session.Open(0, 0, 6);
    ConfigController::instance->config.isWordRightToLeft = true;
    // A known word replaces the shuffled one, so slots 0, 1 and 2 read A, B, C whatever the saved
    // order is.
    TextPreview::instance->word = "ABCD";
    h().Drag({Slot(0), Slot(1), Slot(2)}, 0.3, false);
    EXPECT_EQ(TextPreview::instance->GetText(), "CBA");
    // The finger is still down, so the word has not been judged and the plate keeps its default
    // colour.
    EXPECT_EQ(Plate(), TextPreview::instance->defaultColor);
}

}  // namespace
