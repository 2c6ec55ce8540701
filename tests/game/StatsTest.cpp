// The statistics counters after scripted play on the real play screen:
// what counts as a word found, a bonus word, a hint and a win, and what
// does not count twice.
#include <gtest/gtest.h>

#include "engine/Text.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/daily/DailyPuzzle.h"
#include "game/dialogs/StatsDialog.h"
#include "game/level/BriskUtils.h"
#include "game/puzzle/Letters.h"
#include "game/stats/GameStats.h"
#include "services/dialogs/DialogController.h"
#include "services/stars/CurrencyController.h"
#include "tests/game/PlaySession.h"

namespace {

struct StatsTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};
    testing_support::Harness& h() { return session.harness(); }

    // The first level of the game with a bonus word.
    int FirstLevelWithBonus(std::string& bonus) {
        for (int l = 0; l < 12; ++l) {
            auto level = Brisk::Utils::Load(0, 0, l);
            if (level && !level->ValidWordList().empty()) {
                bonus = Letters::Upper(level->ValidWordList().front());
                return l;
            }
        }
        return -1;
    }
};

TEST_F(StatsTest, CountersFollowScriptedPlayAndKeepAcrossARestart) {
    std::string bonus;
    const int level = FirstLevelWithBonus(bonus);
    ASSERT_GE(level, 0);
    session.Open(0, 0, level);
    std::vector<std::string> answers;
    for (LineWord* l : WordRegion::instance->lines)
        answers.push_back(l->answer);
    ASSERT_GE(answers.size(), 2u);

    WordRegion::instance->HintClick();  // one letter of the first line
    session.Swipe(bonus);
    h().Run(1.2);
    session.Swipe(bonus);  // known already: no second count
    h().Run(1.2);
    session.Swipe(answers[0]);
    h().Run(0.8);
    session.Swipe(answers[0]);  // found already
    h().Run(0.8);
    EXPECT_EQ(GameStats::hintsUsed(), 1);
    EXPECT_EQ(GameStats::bonusWords(), 1);
    EXPECT_EQ(GameStats::wordsFound(), 1);
    EXPECT_EQ(GameStats::levelsWon(), 0);

    for (size_t i = 1; i < answers.size(); ++i) {
        session.Swipe(answers[i]);
        h().Run(0.8);
    }
    h().Run(1.5);
    EXPECT_EQ(GameStats::wordsFound(), static_cast<int>(answers.size()));
    EXPECT_EQ(GameStats::levelsWon(), 1);

    // A restarted game reads them back; the page shows them with the best
    // daily streak.
    DailyPuzzle::RecordWin(*DailyPuzzle::ParseDate("2026-12-24"));
    DailyPuzzle::RecordWin(*DailyPuzzle::ParseDate("2026-12-25"));
    session.Open(0, 0, 1);
    DialogController::instance->ShowDialog(DialogType::Stats, DialogShow::REPLACE_CURRENT);
    h().Run(0.4);
    auto* page = dynamic_cast<StatsDialog*>(DialogController::instance->current);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> shown;
    for (size_t i = 0; i < page->labels.size(); ++i)
        shown.push_back(page->labels[i]->text + "=" + page->values[i]->text);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Levels won=1", "Words found=" + std::to_string(answers.size()),
                         "Bonus words=1", "Hints used=1", "Best daily streak=2"}));
    h().Back();
    h().Run(0.4);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
}

}  // namespace
