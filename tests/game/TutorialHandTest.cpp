// The first level's hand: it traces the first open answer over and over
// once the how-to-play dialog has gone, until the player's first swipe;
// then never again, also after a restart; no other level shows it.
#include <gtest/gtest.h>

#include "engine/AlphaGroup.h"
#include "engine/Node.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/wheel/TutorialHand.h"
#include "services/prefs/CPrefs.h"
#include "tests/game/PlaySession.h"

namespace {

using engine::Vec2;

struct TutorialHandTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};

    testing_support::Harness& h() { return session.harness(); }
    TutorialHand& lesson() { return *TutorialHand::instance; }
    Vec2 Tip() { return lesson().hand->WorldPosition().xy(); }
    float Alpha() { return lesson().hand->GetComponent<engine::AlphaGroup>()->alpha; }
};

TEST(TutorialHandPath, TheTipGlidesFromLetterToLetterThenFadesAndStartsAgain) {
    const std::vector<Vec2> path{{0, 0}, {100, 0}, {100, 200}};
    using T = TutorialHand;
    float a = -1;
    EXPECT_EQ(T::TipAt(path, 0, &a), path[0]);
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(T::TipAt(path, T::kAppear, &a), path[0]);
    EXPECT_EQ(a, 1.f);
    Vec2 half = T::TipAt(path, T::kAppear + T::kStep / 2, &a);
    EXPECT_NEAR(half.x, 50, 1e-3f);
    EXPECT_NEAR(half.y, 0, 1e-3f);
    Vec2 second = T::TipAt(path, T::kAppear + T::kStep * 1.5, &a);
    EXPECT_NEAR(second.x, 100, 1e-3f);
    EXPECT_NEAR(second.y, 100, 1e-3f);
    EXPECT_EQ(T::TipAt(path, T::kAppear + 2 * T::kStep + T::kRest / 2, &a), path[2]);
    EXPECT_EQ(a, 1.f);
    const double round = T::RoundSeconds(3);
    T::TipAt(path, round - T::kPause / 2, &a);
    EXPECT_EQ(a, 0.f);  // gone between two rounds
    Vec2 again = T::TipAt(path, round + T::kAppear + T::kStep / 2, &a);
    EXPECT_NEAR(again.x, 50, 1e-3f);
}

TEST_F(TutorialHandTest, TheHandTracesTheFirstAnswerUntilTheFirstSwipeThenNeverAgain) {
    session.Open(0, 0, 0);  // the how-to-play dialog has been closed
    ASSERT_NE(TutorialHand::instance, nullptr);
    h().Run(TutorialHand::kFirstDelay);
    ASSERT_TRUE(lesson().IsShowing());
    ASSERT_NE(lesson().hand->Find("Finger"), nullptr);
    EXPECT_TRUE(lesson().hand->Find("Finger")->activeInHierarchy());  // drawn, not just placed
    auto path = session.PathFor(WordRegion::instance->lines[0]->answer);
    ASSERT_EQ(lesson().Path(), path);
    // Frame by frame the fingertip is where the lesson's clock puts it, and
    // round after round it appears again on the first letter.
    int appearances = 0;
    float before = Alpha();
    const double rounds = 3.2 * TutorialHand::RoundSeconds(path.size());
    for (int f = 0; f < static_cast<int>(rounds / testing_support::Harness::kFrame); ++f) {
        h().Step();
        float a = 0;
        Vec2 want = TutorialHand::TipAt(path, lesson().Elapsed(), &a);
        ASSERT_LT(engine::Distance(Tip(), want), 0.5f) << f;
        ASSERT_NEAR(Alpha(), a, 1e-4f);
        if (before == 0 && Alpha() > 0) {
            ++appearances;
            EXPECT_LT(engine::Distance(Tip(), path[0]), 0.5f);
        }
        before = Alpha();
    }
    EXPECT_GE(appearances, 3);
    EXPECT_FALSE(CPrefs::HasKey(TutorialHand::kDoneKey));

    // The player's first swipe ends it for good.
    h().Drag({path[0], path[1]}, 0.1, false);
    EXPECT_FALSE(lesson().IsShowing());
    h().Up(path[1]);
    h().Run(3);
    EXPECT_FALSE(lesson().IsShowing());
    EXPECT_TRUE(TutorialHand::Done());

    session.Open(0, 0, 0);  // a new start
    h().Run(5);
    EXPECT_FALSE(TutorialHand::instance->IsShowing());
}

TEST_F(TutorialHandTest, OnlyTheFirstLevelTeaches) {
    session.Open(0, 0, 1);
    h().Run(3);
    ASSERT_NE(TutorialHand::instance, nullptr);
    EXPECT_FALSE(lesson().IsShowing());
    EXPECT_FALSE(TutorialHand::Done());
}

}  // namespace
