// The advance rule run by the win dialog, and level status against the
// unlocked position.
#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "game/dialogs/WinDialog.h"
#include "game/select/LevelButton.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/support/Harness.h"

namespace {

struct Pos {
    int w, s, l;
    bool operator==(const Pos&) const = default;
};

// Lets a failed check print positions as numbers. It sits in the same namespace as Pos so that the
// test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& o, const Pos& p) {
    return o << "(" << p.w << ", " << p.s << ", " << p.l << ")";
}

struct ProgressionTest : ::testing::Test {
    engine::SettingsStore store;
    testing_support::Harness h;

    void SetUp() override {
        engine::PlayerPrefs::Bind(&store);
        testing_support::UseProjectAssets();
        GameState::Reset();
    }
    void TearDown() override {
        engine::PlayerPrefs::Bind(nullptr);
        // The positions are cached in statics, so they are reset here to keep one test's values
        // out of the next.
        GameState::Reset();
    }
    static Pos Current() {
        return {GameState::currentWorld, GameState::currentSubWorld, GameState::currentLevel};
    }
    static Pos Unlocked() {
        return {Prefs::unlockedWorld(), Prefs::unlockedSubWorld(), Prefs::unlockedLevel()};
    }
    // The unlocked position goes through Prefs and so reaches the store, while the current one is
    // set only in GameState.
    static void Set(Pos current, Pos unlocked) {
        Prefs::unlockedWorld(unlocked.w);
        Prefs::unlockedSubWorld(unlocked.s);
        Prefs::unlockedLevel(unlocked.l);
        GameState::currentWorld = current.w;
        GameState::currentSubWorld = current.s;
        GameState::currentLevel = current.l;
    }
    WinDialog* Win() { return h.engine().CreateNode("Win")->AddComponent<WinDialog>(); }
};

TEST_F(ProgressionTest, WinningMovesCurrentAndOnTheFurthestLevelUnlockedToo) {
    // Sub-world (0, 0) has 12 levels, so winning level 11 carries over to (0, 1, 0). Level 17 is
    // the last of 18 in sub-world 4, the last of its world, so winning (0, 4, 17) carries twice,
    // to (1, 0, 0).
    struct Case {
        Pos played, unlocked;
        Pos current, unlockedAfter;
        int numLevels;
        bool wasLast;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 12, true},
        {{0, 0, 11}, {0, 0, 11}, {0, 1, 0}, {0, 1, 0}, 12, true},
        {{0, 4, 17}, {0, 4, 17}, {1, 0, 0}, {1, 0, 0}, 18, true},
        {{9, 4, 17}, {9, 4, 17}, {10, 0, 0}, {10, 0, 0}, 18, true},
        // A replay moves the current position only.
        {{0, 0, 11}, {2, 3, 4}, {0, 1, 0}, {2, 3, 4}, 12, false},
        {{1, 2, 5}, {1, 2, 9}, {1, 2, 6}, {1, 2, 9}, 18, false},
    };
    for (const auto& c : cases) {
        GameState::Reset();
        Set(c.played, c.unlocked);
        WinDialog* d = Win();
        // Called directly with no frame stepped, because a dialog that starts runs this rule
        // itself and the position would advance a second time.
        d->CheckUnlock();
        EXPECT_EQ(Current(), c.current) << "won " << c.played;
        GameState::unlockedWorld = GameState::unlockedSubWord = GameState::unlockedLevel = -1;
        EXPECT_EQ(Unlocked(), c.unlockedAfter)
            << "won " << c.played << " (read back from the store)";
        EXPECT_EQ(d->numLevels, c.numLevels);
        EXPECT_EQ(d->isLastLevel, c.wasLast);
        // The dialog keeps the position that was played, although the current position has already
        // moved on.
        EXPECT_EQ(d->subWorld, c.played.s);
        EXPECT_EQ(d->level, c.played.l);
    }
}

TEST_F(ProgressionTest, LevelStatusComparesWorldThenSubWorldThenLevel) {
    Set({0, 0, 0}, {1, 2, 3});
    using S = LevelButton::Status;
    struct Case {
        // The first part that differs decides. (0, 4, 17) is solved against (1, 2, 3) because its
        // world is lower, whatever its other numbers; (1, 3, 0) is locked by its sub-world
        // although level 0 is below 3.
        Pos at;
        S status;
    } cases[] = {{{1, 2, 3}, S::Current}, {{1, 2, 2}, S::Solved}, {{0, 4, 17}, S::Solved},
                 {{1, 1, 17}, S::Solved}, {{1, 2, 4}, S::Locked}, {{1, 3, 0}, S::Locked},
                 {{2, 0, 0}, S::Locked}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelButton::StatusOf(c.at.w, c.at.s, c.at.l), c.status) << c.at;
}

}  // namespace
