#pragma once
// The daily puzzle: one extra level per calendar day, the same for every
// player on that day. The level is picked from the date alone (the day
// number through a fixed permutation of a pool of levels), never from the
// player's position, so consecutive days get different levels for as long
// as the pool lasts.
//
// It keeps its own saved board and bonus words (tagged with their day, so
// a new day starts fresh), the solved days as one bit per day of a month, and
// a streak of consecutive solved days that pays a few stars. A streak is paid
// only for a day strictly later than the last day paid: moving the device
// clock back and solving again pays nothing twice.
//
// The calendar day comes from the game's clock (CUtils::GetCurrentTime, local
// time), so tests and headless runs set it through the one clock seam.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalendarDay.h"
#include "services/prefs/Prefs.h"

class DailyPuzzle {
public:
    DailyPuzzle() = delete;

    using Date = CalendarDay::Date;
    struct Level {
        int world = 0, subWorld = 0, level = 0;
        bool operator==(const Level&) const = default;
    };
    // What a win paid.
    struct Win {
        bool paid = false;  // false: this day or a later one was paid already
        int streak = 0;     // the streak after the win
        int stars = 0;      // stars credited
    };

    // The pool: every level of worlds 1 to 9 (the first world teaches).
    static constexpr int kFirstPoolWorld = 1;
    static constexpr int kPoolSize = 9 * 5 * 18;
    // Stars for a win that extends the streak to n: kBaseStars + min(n, kMaxBonus).
    static constexpr int kBaseStars = 2;
    static constexpr int kMaxBonus = 5;

    // Keys (the encrypted store).
    static constexpr const char* KEY_STREAK = Prefs::KEY_DAILY_STREAK;
    static constexpr const char* KEY_BEST_STREAK = Prefs::KEY_DAILY_BEST_STREAK;
    static constexpr const char* KEY_LAST_PAID_DAY = Prefs::KEY_DAILY_LAST_PAID_DAY;
    static constexpr const char* KEY_SOLVED_PREFIX = Prefs::KEY_DAILY_SOLVED;  // + "YYYY_MM"
    static constexpr const char* KEY_PROGRESS = Prefs::KEY_DAILY_PROGRESS;
    static constexpr const char* KEY_EXTRA_WORDS = Prefs::KEY_DAILY_EXTRA_WORDS;

    // Days since 1970-01-01 and back (proleptic Gregorian calendar).
    static int DayNumber(Date date);
    static Date ToDate(int day);
    static std::string DateText(int day);  // "YYYY-MM-DD"
    // A valid "YYYY-MM-DD" (years 1970 to 9999), else nothing.
    static std::optional<int> ParseDate(std::string_view text);
    static int DaysInMonth(int year, int month);
    // 0 Monday ... 6 Sunday.
    static int Weekday(int day);
    // The day of the game's clock.
    static int Today();

    static Level LevelFor(int day);

    static bool IsSolved(int day);
    // Bit d-1 set: day d of the month solved.
    static std::uint32_t SolvedMask(int year, int month);
    // The streak as it stands on `today`: the stored one while the last paid
    // day is `today` or the day before (or later, after a clock change), 0
    // once a day was missed.
    static int Streak(int today);
    static int BestStreak();
    static int LastPaidDay();  // -1 before the first win
    static int StarsFor(int streak);
    // Marks `day` solved and pays the streak when `day` is later than the
    // last day paid.
    static Win RecordWin(int day);

    // The saved board of `day` (one "1"/"0" string per line), empty when
    // the saved one belongs to another day.
    static std::vector<std::string> Progress(int day);
    static void SaveProgress(int day, const std::vector<std::string>& lines);
    static void ClearProgress();
    static std::vector<std::string> ExtraWords(int day);
    static void SaveExtraWords(int day, const std::vector<std::string>& words);

    // Play mode: the play screen shows the puzzle of `day`. Begin puts its
    // level into the current position and keeps the position it replaced;
    // End gives it back.
    static void Begin(int day);
    static void End();
    static bool IsPlaying();
    static int PlayingDay();  // -1 outside daily play

    // "Daily · Dec 25".
    static std::string Title(int day);
    static std::string MonthName(int month);
};
