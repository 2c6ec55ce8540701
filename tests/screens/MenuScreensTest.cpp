// What the world map and the level select show against the unlocked
// position: sub-world status and progress texts, the page they open on,
// the level buttons' looks and the scroll to the unlocked level; and the
// background picker's rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/level/LevelName.h"
#include "game/screens/BackgroundChanger.h"
#include "game/screens/SelectLevelController.h"
#include "game/screens/SnapScroll.h"
#include "game/screens/WorldItem.h"
#include "game/select/LevelButton.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/screens/ScreenFlow.h"

namespace {

// The tests set the unlocked position first and open a screen afterwards, because the checks are
// about what a screen shows when it opens.
struct MenuScreensTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};

    // Starts by resetting GameState, so a test that also picks currentWorld and currentSubWorld
    // does so after this call.
    void Unlock(int w, int s, int l) {
        GameState::Reset();
        Prefs::unlockedWorld(w);
        Prefs::unlockedSubWorld(s);
        Prefs::unlockedLevel(l);
    }
    // Keeps the order in which the tree is searched; the status test relies on it to find an entry
    // by index.
    std::vector<WorldItem*> Items() {
        std::vector<WorldItem*> out;
        flow.harness().root()->GetComponentsInChildren(out);
        return out;
    }
    // Searches below the scroll content only, so the result holds the level grid's buttons in grid
    // order.
    std::vector<LevelButton*> Buttons() {
        std::vector<LevelButton*> out;
        flow.Find("ScrollContent")->GetComponentsInChildren(out);
        return out;
    }
};

// Entries before the unlocked position read full, the one at the position reads the unlocked level
// as its count of solved levels, and those after it read 0 and are locked. With 3/0/5 unlocked,
// 2/4 reads 18/18, 3/0 reads 5/18 and 3/1 reads 0/18.
TEST_F(MenuScreensTest, SubWorldEntriesShowTheirStatusAndProgress) {
    struct Row {
        int w, s;
        std::string text;
        bool locked;
    };
    struct Case {
        // The unlocked world, sub-world and level, then the page the map must open on.
        int uw, us, ul;
        int page;
        std::vector<Row> rows;
    } cases[] = {
        {0, 0, 0, 0, {{0, 0, "0/12", false}, {0, 1, "0/18", true}, {9, 4, "0/18", true}}},
        {0,
         2,
         7,
         0,
         {{0, 0, "12/12", false},
          {0, 1, "18/18", false},
          {0, 2, "7/18", false},
          {0, 3, "0/18", true},
          {1, 0, "0/18", true}}},
        {3, 0, 5, 3, {{2, 4, "18/18", false}, {3, 0, "5/18", false}, {3, 1, "0/18", true}}},
        // Past the last level: every entry done, the last page on show.
        {10, 0, 0, 9, {{0, 0, "12/12", false}, {9, 4, "18/18", false}, {5, 2, "18/18", false}}},
    };
    for (const Case& c : cases) {
        Unlock(c.uw, c.us, c.ul);
        flow.Open(1);
        auto items = Items();
        // Ten worlds of five sub-worlds; the index computed below depends on this count.
        ASSERT_EQ(items.size(), 50u);
        std::vector<SnapScroll*> snaps;
        flow.harness().root()->GetComponentsInChildren(snaps);
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0]->page(), c.page) << c.uw;
        for (const Row& r : c.rows) {
            // Five entries to a world: 3/1 is entry 16 and 9/4 is entry 49, the last. The entry's
            // own world and subWorld are compared next, so a change in tree order shows up as
            // such.
            const WorldItem* item = items[static_cast<size_t>(r.w * 5 + r.s)];
            SCOPED_TRACE(std::to_string(c.uw) + " " + std::to_string(r.w) + "/" +
                         std::to_string(r.s));
            EXPECT_EQ(item->world, r.w);
            EXPECT_EQ(item->subWorld, r.s);
            EXPECT_EQ(item->processText->text, r.text);
            EXPECT_EQ(item->button->interactable, !r.locked);
            // Exactly one of the two play nodes is active, matching whether the button can be
            // pressed.
            EXPECT_EQ(item->playUnactive->activeSelf(), r.locked);
            EXPECT_EQ(item->play->activeSelf(), !r.locked);
            EXPECT_FLOAT_EQ(item->itemNumber->color.a, r.locked ? 0.5f : 1.f);
            EXPECT_FLOAT_EQ(item->itemNumberBack->color.a, r.locked ? 0.5f : 1.f);
        }
    }
}

TEST_F(MenuScreensTest, ALongSwipeTurnsTheWorldPageAndAShortOneKeepsIt) {
    // World 2 leaves room for pages on both sides, so neither the swipe nor the taps run into an
    // end.
    Unlock(2, 0, 0);
    flow.Open(1);
    std::vector<SnapScroll*> snaps;
    flow.harness().root()->GetComponentsInChildren(snaps);
    SnapScroll* snap = snaps.at(0);
    ASSERT_EQ(snap->page(), 2);
    // Off the cards, below the header: the screen area itself.
    flow.harness().Drag({{900, 1700}, {500, 1700}}, 0.2);
    flow.harness().Run(0.5);
    EXPECT_EQ(snap->page(), 3);
    // Each page is 1080 wide and the content moves left, so page 3 rests at -3240. Checking the
    // position as well as the number shows that the snap has finished.
    EXPECT_FLOAT_EQ(snap->content->AnchoredPosition().x, -3 * 1080.f);
    // A drag of 60 to the right, against 400 to the left before: too short to turn back to page 2.
    flow.harness().Drag({{500, 1700}, {560, 1700}}, 0.2);
    flow.harness().Run(0.5);
    EXPECT_EQ(snap->page(), 3);
    // Both taps must count although no run separates them: 3 becomes 1.
    flow.Tap("PreviousPage");
    flow.Tap("PreviousPage");
    flow.harness().Run(0.5);
    EXPECT_EQ(snap->page(), 1);
    EXPECT_FLOAT_EQ(snap->content->AnchoredPosition().x, -1080.f);
}

TEST_F(MenuScreensTest, LevelButtonsLookSolvedCurrentOrLocked) {
    struct Case {
        int w, s;        // sub-world shown
        int uw, us, ul;  // unlocked position
        size_t count;
        // In the first case, levels 0 to 4 are solved, 5 is current and 6 to 11 are locked.
        int solved, current;  // levels below `solved` are solved; -1: none current
    } cases[] = {
        {0, 0, 0, 0, 5, 12, 5, 5},
        {1, 2, 1, 2, 17, 18, 17, 17},
        {1, 2, 1, 3, 0, 18, 18, -1},  // a passed sub-world
        {1, 2, 0, 4, 3, 18, 0, -1},   // a sub-world ahead
    };
    // In the last case the world decides before the sub-world: with 0/4 unlocked, 1/2 is still
    // ahead although 4 is greater than 2.
    for (const Case& c : cases) {
        Unlock(c.uw, c.us, c.ul);
        GameState::currentWorld = c.w;
        GameState::currentSubWorld = c.s;
        flow.Open(2);
        auto buttons = Buttons();
        ASSERT_EQ(buttons.size(), c.count);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const LevelButton* b = buttons[i];
            const int level = static_cast<int>(i);
            // The expected look is taken from the button itself, so the test checks which look is
            // chosen and not its colours. At position 17, level 17 is not below `solved` and so
            // falls to the current look.
            const LevelButton::Look& want = level < c.solved     ? b->solvedSprite
                                            : level == c.current ? b->currentSprite
                                                                 : b->lockedSprite;
            SCOPED_TRACE(std::to_string(c.w) + "/" + std::to_string(c.s) + " level " +
                         std::to_string(level));
            EXPECT_EQ(b->level, level);
            EXPECT_EQ(b->levelText->text, std::to_string(LevelName::Number(c.w, c.s, level)));
            EXPECT_EQ(b->background->color, want.face);
            EXPECT_EQ(b->button->interactable, level < c.solved || level == c.current);
            EXPECT_FALSE(b->letterTexts.empty());
        }
    }
}

TEST_F(MenuScreensTest, TheUnlockedLevelIsScrolledIntoViewOnlyInItsSubWorld) {
    Unlock(1, 2, 17);
    GameState::currentWorld = 1;
    GameState::currentSubWorld = 2;
    flow.Open(2);
    std::vector<SelectLevelController*> controllers;
    flow.harness().root()->GetComponentsInChildren(controllers);
    ASSERT_EQ(controllers.size(), 1u);
    const SelectLevelController* c = controllers[0];
    engine::Node* content = flow.Find("ScrollContent");
    // Level 17 is the last of 18, the one furthest from the top. The expected offset comes from
    // the controller's own calculation; the checks below bound it independently.
    const float offset = c->ScrollOffsetFor(content->Child(17));
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, offset);
    // Never past the end: the grid's last row stays at the viewport's bottom.
    EXPECT_LE(offset, std::max(0.f, content->Size().y - c->scrollRect->Size().y));
    EXPECT_FLOAT_EQ(c->ScrollOffsetFor(content->Child(0)), 0.f);

    // The unlocked level is still in 1/2, so 1/1 must open at the top. The content is found again
    // after Open, as the earlier pointers belong to the previous screen.
    GameState::currentSubWorld = 1;
    flow.Open(2);
    EXPECT_FLOAT_EQ(flow.Find("ScrollContent")->AnchoredPosition().y, 0.f);
}

TEST_F(MenuScreensTest, TheBackgroundIsTheLastPictureWhoseThresholdIsReached) {
    const engine::Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1};
    const std::vector<BackgroundChanger::Picture> pictures = {{5, a, a}, {10, b, b}, {20, c, c}};
    const struct {
        int level;
        // Level 1 is below the first threshold and still gets picture 0; 19 stays with picture 1,
        // and 20 reaches picture 2 exactly at its threshold.
        size_t picture;
    } cases[] = {{1, 0}, {5, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {500, 2}};
    for (const auto& k : cases)
        EXPECT_EQ(BackgroundChanger::Pick(pictures, k.level), k.picture) << k.level;
    // With no pictures the result is 0 as well, which is no valid index into an empty list, so a
    // caller has to check for that itself.
    EXPECT_EQ(BackgroundChanger::Pick({}, 3), 0u);
}

}  // namespace
