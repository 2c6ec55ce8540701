// The daily puzzle: calendar arithmetic, the level a date picks, the streak
// and its payments (also with the clock moved back), and a daily puzzle
// played on the real play screen with its own saved progress.
#include <gtest/gtest.h>

#include <set>

#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/daily/DailyPuzzle.h"
#include "game/dialogs/DailyDialog.h"
#include "game/dialogs/WinDialog.h"
#include "game/level/BriskUtils.h"
#include "game/scene/Theme.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "tests/game/PlaySession.h"

namespace {

// A text that ParseDate refuses throws with the text in the message, so a mistyped date stops the
// test at once instead of letting it read an empty optional.
int Day(const char* text) {
    auto d = DailyPuzzle::ParseDate(text);
    if (!d) throw std::runtime_error(std::string("bad date ") + text);
    return *d;
}

TEST(DailyCalendar, DatesConvertBothWaysAndBadDatesAreRefused) {
    struct Case {
        const char* text;
        int day;
        int weekday;  // 0 Monday
    } cases[] = {
        {"1970-01-01", 0, 3},     {"2000-03-01", 11017, 2}, {"2024-02-29", 19782, 3},
        {"2026-12-25", 20812, 4}, {"2027-01-01", 20819, 4},
    };
    // Days count from 1970-01-01 as day 0, a Thursday, so the weekday is (day + 3) % 7. For
    // 2026-12-25 that is 20815 % 7 = 4, a Friday.
    for (const Case& c : cases) {
        EXPECT_EQ(DailyPuzzle::ParseDate(c.text), c.day) << c.text;
        EXPECT_EQ(DailyPuzzle::DateText(c.day), c.text);
        EXPECT_EQ(DailyPuzzle::Weekday(c.day), c.weekday) << c.text;
    }
    // 2026 is not a leap year, and 1969-12-31 is a real date refused because it lies before day 0.
    // The others break the range of a field or the exact ten-character form, down to one trailing
    // letter.
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "2026-01-32",
                            "1969-12-31", "20261225", "2026-12-25x", "abcd-ef-gh", ""})
        EXPECT_FALSE(DailyPuzzle::ParseDate(bad)) << bad;
    EXPECT_EQ(DailyPuzzle::DaysInMonth(2024, 2), 29);
    // 2100 divides by 100 but not by 400, so it is a common year. A bare divide-by-four rule would
    // give 29 here.
    EXPECT_EQ(DailyPuzzle::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DailyPuzzle::DaysInMonth(2026, 4), 30);
}

TEST(DailyLevel, TheDatePicksAPlayableLevelThatNoNearbyDayRepeats) {
    testing_support::UseProjectAssets();
    const int first = Day("2026-01-01"), last = Day("2027-12-31");
    for (int day = first; day <= last; ++day) {
        DailyPuzzle::Level l = DailyPuzzle::LevelFor(day);
        // ASSERT stops at the first failing date; EXPECT could print the same failure for hundreds
        // of days.
        ASSERT_GE(l.world, DailyPuzzle::kFirstPoolWorld) << DailyPuzzle::DateText(day);
        // Levels are indexes from 0, so the count itself is already out of range.
        ASSERT_LT(l.level, Brisk::Utils::GetNumLevels(l.world, l.subWorld));
        // Every day of any month-long window has a level of its own.
        std::set<std::tuple<int, int, int>> window;
        // The set drops duplicates, so 31 entries mean 31 different levels. Because a window
        // starts on each day, any two days less than 31 apart are compared.
        for (int d = day; d < day + 31; ++d) {
            DailyPuzzle::Level w = DailyPuzzle::LevelFor(d);
            window.insert({w.world, w.subWorld, w.level});
        }
        ASSERT_EQ(window.size(), 31u) << "from " << DailyPuzzle::DateText(day);
        ASSERT_TRUE(Brisk::Utils::Load(l.world, l.subWorld, l.level));
    }
}

TEST(DailyLevel, EveryPlayerGetsTheSameLevelWhateverTheirProgress) {
    engine::SettingsStore a, b;
    game_test::PlaySession session(a);
    const int day = Day("2026-12-25");
    DailyPuzzle::Level fresh = DailyPuzzle::LevelFor(day);
    // Progress and position change between the two lookups while the day stays the same, so an
    // influence of either on the choice would show as a difference from fresh.
    Prefs::unlockedWorld(6);
    Prefs::unlockedLevel(9);
    GameState::currentWorld = 6;
    EXPECT_EQ(DailyPuzzle::LevelFor(day), fresh);
    // Begin moves the shared GameState position to the day's level, and End puts back the one it
    // found. World 6 was therefore set before Begin.
    DailyPuzzle::Begin(day);
    EXPECT_EQ(GameState::currentWorld, fresh.world);
    EXPECT_EQ(GameState::currentLevel, fresh.level);
    DailyPuzzle::End();
    EXPECT_EQ(GameState::currentWorld, 6) << "the position played before comes back";
    EXPECT_NE(DailyPuzzle::LevelFor(day + 1), fresh);
}

struct DailyStreak : ::testing::Test {
    // The store is declared before the session that refers to it: members are built in this order
    // and destroyed in reverse, so the store outlives the session.
    engine::SettingsStore store;
    game_test::PlaySession session{store};
};

// The steps share one store and build on each other, so their order matters. A paid win gives the
// streak plus two stars: 3, 4 and 5 for streaks 1, 2 and 3.
TEST_F(DailyStreak, OnlyADayLaterThanTheLastPaidOnePays) {
    struct Step {
        const char* day;
        bool paid;
        int streak;
        int stars;
    } steps[] = {
        {"2026-12-20", true, 1, 3},
        {"2026-12-20", false, 1, 0},  // the same day again
        {"2026-12-21", true, 2, 4},
        {"2026-12-19", false, 2, 0},  // the clock moved back: marked, not paid
        {"2026-12-20", false, 2, 0},  // forward again to a day already paid
        {"2026-12-22", true, 3, 5},
        {"2026-12-25", true, 1, 3},  // a gap starts over
        {"2026-12-26", true, 2, 4},
    };
    int balance = CurrencyController::GetBalance();
    for (const Step& s : steps) {
        DailyPuzzle::Win w = DailyPuzzle::RecordWin(Day(s.day));
        EXPECT_EQ(w.paid, s.paid) << s.day;
        EXPECT_EQ(w.streak, s.streak) << s.day;
        EXPECT_EQ(w.stars, s.stars) << s.day;
        // Unpaid steps add 0 to the expected balance, so stars credited without being reported in
        // the result would be noticed.
        balance += s.stars;
        EXPECT_EQ(CurrencyController::GetBalance(), balance) << s.day;
        // This holds for the unpaid steps too: 2026-12-19 earns nothing but still counts as
        // solved.
        EXPECT_TRUE(DailyPuzzle::IsSolved(Day(s.day)));
    }
    // The best streak comes from the 20th to the 22nd. The restart on the 25th lowers the running
    // streak but not this record.
    EXPECT_EQ(DailyPuzzle::BestStreak(), 3);
    EXPECT_EQ(DailyPuzzle::LastPaidDay(), Day("2026-12-26"));
    // Bit d-1 per solved day: 19 to 22, 25 and 26.
    EXPECT_EQ(DailyPuzzle::SolvedMask(2026, 12), (0xFu << 18) | (0x3u << 24));
    // The 23rd lies in the gap between the paid days 22 and 25, so its bit stays clear.
    EXPECT_FALSE(DailyPuzzle::IsSolved(Day("2026-12-23")));
    // The streak shown: kept through the next day, gone after a missed one.
    EXPECT_EQ(DailyPuzzle::Streak(Day("2026-12-27")), 2);
    EXPECT_EQ(DailyPuzzle::Streak(Day("2026-12-28")), 0);
}

struct DailyPlay : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};
    const int day = Day("2026-12-25");

    void SetUp() override {
        // The clock gives seconds since 1970, here 09:00 on the chosen day. The lambda captures
        // this, so TearDown has to remove it before the fixture is destroyed.
        CUtils::SetClockForTesting([this] { return day * 86400.0 + 9 * 3600.0; });
    }
    void TearDown() override {
        DailyPuzzle::End();
        CUtils::SetClockForTesting(nullptr);
    }
    WordRegion& board() { return *WordRegion::instance; }
    // Lists the answers of the revealed lines in board order, read from the board that is current
    // at the time of the call.
    std::vector<std::string> Found() {
        std::vector<std::string> out;
        for (LineWord* l : board().lines)
            if (l->isShown) out.push_back(l->answer);
        return out;
    }
};

TEST_F(DailyPlay, ProgressIsKeptForTheDayApartFromTheLevels) {
    session.OpenDaily(day);
    ASSERT_FALSE(board().lines.empty());
    // A copy of the text, because the board is opened again before the answer is compared.
    const std::string first = board().lines.front()->answer;
    session.Swipe(first);
    session.harness().Run(0.5);
    EXPECT_TRUE(Prefs::levelProgress().empty()) << "the level path's board is untouched";
    // Saved progress has one entry per line of the board, found or not, so its size is the line
    // count and not 1.
    EXPECT_EQ(DailyPuzzle::Progress(day).size(), board().lines.size());

    // A restart the same day restores the board; the next day starts fresh.
    session.OpenDaily(day);
    EXPECT_EQ(Found(), std::vector<std::string>{first});
    // The day is passed in explicitly; the test clock still stands on the day before.
    session.OpenDaily(day + 1);
    EXPECT_TRUE(Found().empty());
    EXPECT_EQ(Prefs::unlockedLevel(), 0);
}

TEST_F(DailyPlay, WinningMarksTheDayPaysTheStreakAndMovesNoLevel) {
    session.OpenDaily(day);
    const int balance = CurrencyController::GetBalance();
    // The loop runs over a copy of the list, so it stays valid whatever the answers do to the
    // board's own lines.
    for (LineWord* l : std::vector<LineWord*>(board().lines))
        board().CheckAnswer(l->answer);
    // Lets simulated time pass so that the win dialog is up before it is looked for.
    session.harness().Run(1.5);
    auto* win = dynamic_cast<WinDialog*>(DialogController::instance->current);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->daily);
    EXPECT_EQ(win->node()->Find("NextButton")->Find("Label")->GetComponent<engine::Text>()->text,
              "Home");
    EXPECT_FALSE(win->node()->Find("MenuButton")->activeSelf());
    EXPECT_NE(win->levelText->text.find("Streak 1"), std::string::npos) << win->levelText->text;
    EXPECT_TRUE(DailyPuzzle::IsSolved(day));
    // The store is new, so this win starts a streak of 1 and pays the amount for that.
    EXPECT_EQ(CurrencyController::GetBalance(), balance + DailyPuzzle::StarsFor(1));
    EXPECT_EQ(Prefs::unlockedWorld(), 0);
    EXPECT_EQ(Prefs::unlockedLevel(), 0);
    // Winning clears the day's saved board, though the day itself stays marked as solved.
    EXPECT_TRUE(DailyPuzzle::Progress(day).empty());
}

TEST_F(DailyPlay, TheCalendarMarksTheSolvedDaysOfTheMonth) {
    // November 30 is recorded last and is earlier than the last paid day, so it is marked but
    // leaves the streak alone. December 24 follows a gap, which makes the streak 1, still shown on
    // the 25th.
    for (const char* d : {"2026-12-01", "2026-12-24", "2026-11-30"})
        DailyPuzzle::RecordWin(Day(d));
    session.OpenDaily(day);
    DialogController::instance->ShowDialog(DialogType::Daily, DialogShow::REPLACE_CURRENT);
    session.harness().Run(0.4);
    auto* page = dynamic_cast<DailyDialog*>(DialogController::instance->current);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->monthText->text, "December 2026");
    std::vector<std::string> shown, solved;
    std::string ringed;
    for (const auto& c : page->cells) {
        // Cells that belong to no day of the month are inactive and must not be counted.
        if (!c.node->activeSelf()) continue;
        shown.push_back(c.number->text);
        // The accent colour of the face marks a solved day and a visible ring marks today, so the
        // two are read separately.
        if (c.face->color == Theme::kAccent) solved.push_back(c.number->text);
        if (c.ring->color.a > 0) ringed = c.number->text;
    }
    EXPECT_EQ(shown.size(), 31u);
    EXPECT_EQ(shown.front(), "1");
    // 2026-12-01 is a Tuesday: the second cell of the first week.
    EXPECT_FALSE(page->cells[0].node->activeSelf());
    EXPECT_TRUE(page->cells[1].node->activeSelf());
    // The November win is in the store too, but no "30" may appear among December's solved days.
    EXPECT_EQ(solved, (std::vector<std::string>{"1", "24"}));
    EXPECT_EQ(ringed, "25");
    EXPECT_NE(page->streakText->text.find("Streak 1"), std::string::npos) << page->streakText->text;
    session.harness().Back();
    session.harness().Run(0.4);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
}

}  // namespace
