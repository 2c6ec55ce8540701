/*
 * Draws the current month and streak from DailyPuzzle's stored state and starts the day's puzzle.
 * Start runs Refresh, which reads the clock once and derives the calendar, streak and status texts
 * from that day. PlayClick switches to daily play before it asks for the play screen.
 */
#include "game/dialogs/DailyDialog.h"

#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/daily/DailyPuzzle.h"
#include "game/scene/Theme.h"
#include "services/utils/CUtils.h"
#include "ui/lang/Texts.h"

void DailyDialog::Start() {
    Dialog::Start();
    Refresh();
}

void DailyDialog::Refresh() {
    const int today = DailyPuzzle::Today();
    const DailyPuzzle::Date d = DailyPuzzle::ToDate(today);
    const int first = DailyPuzzle::DayNumber({d.year, d.month, 1});
    // Weekday counts from Monday as 0, so this is also the number of blank cells before the 1st.
    const int lead = DailyPuzzle::Weekday(first);
    const int days = DailyPuzzle::DaysInMonth(d.year, d.month);
    const std::uint32_t solved = DailyPuzzle::SolvedMask(d.year, d.month);
    if (monthText)
        monthText->text =
            Texts::Format("daily.month", {DailyPuzzle::MonthName(d.month), std::to_string(d.year)});
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        DayCell& c = cells[size_t(i)];
        // With the 1st on a Thursday, lead is 3: cells 0 to 2 give days -2 to 0 and are hidden,
        // and cell 3 is day 1. The longest case, 6 + 31 = 37, fits the 42 cells.
        const int day = i - lead + 1;
        const bool inMonth = day >= 1 && day <= days;
        c.node->SetActive(inMonth);
        if (!inMonth) continue;
        // Must stay below the month check, since a shift by a negative count is undefined.
        const bool done = (solved >> (day - 1)) & 1u;
        c.number->text = std::to_string(day);
        c.face->color = done ? Theme::kAccent : engine::Color::Hex(0xEEF2F7);
        c.number->color = done ? Theme::kWhite : (day > d.day ? Theme::kMuted : Theme::kInk);
        // Alpha 0 hides the ring on the other days.
        c.ring->color = day == d.day ? Theme::kAccentDark : engine::Color{1, 1, 1, 0};
    }
    const int streak = DailyPuzzle::Streak(today);
    if (streakText)
        streakText->text =
            streak == 1
                ? Texts::Format("daily.streak_one", {std::to_string(DailyPuzzle::BestStreak())})
                : Texts::Format("daily.streak", {std::to_string(streak),
                                                 std::to_string(DailyPuzzle::BestStreak())});
    const bool solvedToday = DailyPuzzle::IsSolved(today);
    const bool payable = today > DailyPuzzle::LastPaidDay();
    if (statusText) {
        // The streak this win would reach, by RecordWin's rule. After a streak of 4 paid
        // yesterday, next is 5 and the text offers 7 stars.
        const int next = DailyPuzzle::LastPaidDay() == today - 1 ? streak + 1 : 1;
        statusText->text = solvedToday ? Texts::Get("daily.solved_today")
                           : payable   ? Texts::Format("daily.solve_for",
                                                       {std::to_string(DailyPuzzle::StarsFor(next))})
                                       : Texts::Get("daily.today");
    }
    if (playLabel) playLabel->text = Texts::Get(solvedToday ? "daily.play_again" : "daily.play");
}

void DailyDialog::PlayClick() {
    PlayButton();
    // The day is read again here, so a page left open past midnight opens the new day's puzzle.
    DailyPuzzle::Begin(DailyPuzzle::Today());
    Close();
    CUtils::LoadScene(kPlayScreen, true);
}
