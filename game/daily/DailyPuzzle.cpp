/*
 * Turns a day number into a pool level and keeps the saved record of daily play: solved days,
 * streak, board and bonus words. LevelFor is pure arithmetic, while RecordWin updates the month's
 * bits and then decides from the last paid day whether to pay. Begin and End bracket a daily
 * session by swapping the position in GameState, with the replaced position held per engine
 * context. Board and bonus words share one format, an array headed by its date, so reading them
 * for another day yields nothing.
 */
#include "game/daily/DailyPuzzle.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/CryptoPrefsX.h"
#include "services/prefs/GameState.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "ui/lang/Texts.h"

namespace {

// A multiplier prime to the pool size makes day -> slot a permutation.
constexpr long long kStride = 487;
// Shifts the starting slot without affecting the permutation: day 0 lands on slot 311.
constexpr long long kOffset = 311;
// 487 is prime, so the last test is enough to show that it shares no factor with the pool size.
// With 810 slots, a level comes round again after 810 days.
static_assert(DailyPuzzle::kPoolSize % 2 == 0 && DailyPuzzle::kPoolSize % 3 == 0 &&
              DailyPuzzle::kPoolSize % 5 == 0 && DailyPuzzle::kPoolSize % 487 != 0);

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Daily play, per game context: the day on the play screen and the
// position it replaced.
struct Playing {
    // Empty outside daily play; savedPosition has meaning only while this is set.
    std::optional<int> day;
    DailyPuzzle::Level savedPosition;
};

Playing& Play() {
    return engine::Context::Current().Get<Playing>();
}

std::string Two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string MonthKey(int year, int month) {
    return std::string(DailyPuzzle::KEY_SOLVED_PREFIX) + std::to_string(year) + "_" + Two(month);
}

// A string array whose first entry names the day it belongs to.
std::vector<std::string> DayArray(const char* key, int day) {
    // A missing entry, another day's entry and an entry holding just its date all come back as an
    // empty list. The stored array is left as it is.
    std::vector<std::string> all = CryptoPrefsX::GetStringArray(key);
    if (all.empty() || all[0] != DailyPuzzle::DateText(day)) return {};
    return {all.begin() + 1, all.end()};
}

void SetDayArray(const char* key, int day, const std::vector<std::string>& values) {
    // The date goes in front because DayArray checks it there. One key holds one day, so saving
    // replaces what another day had stored.
    std::vector<std::string> all{DailyPuzzle::DateText(day)};
    all.insert(all.end(), values.begin(), values.end());
    CryptoPrefsX::SetStringArray(key, all);
}

}  // namespace

int DailyPuzzle::DayNumber(Date date) {
    return CalendarDay::DayNumber(date);
}

DailyPuzzle::Date DailyPuzzle::ToDate(int day) {
    return CalendarDay::ToDate(day);
}

std::string DailyPuzzle::DateText(int day) {
    return CalendarDay::Text(day);
}

std::optional<int> DailyPuzzle::ParseDate(std::string_view text) {
    return CalendarDay::Parse(text);
}

int DailyPuzzle::DaysInMonth(int year, int month) {
    return CalendarDay::DaysInMonth(year, month);
}

int DailyPuzzle::Weekday(int day) {
    return CalendarDay::Weekday(day);
}

int DailyPuzzle::Today() {
    // Floor, not truncation, keeps times before the epoch in the right day: -1 second is day -1,
    // not day 0.
    return static_cast<int>(std::floor(CUtils::GetCurrentTime() / 86400.0));
}

DailyPuzzle::Level DailyPuzzle::LevelFor(int day) {
    long long slot = (static_cast<long long>(day) * kStride + kOffset) % kPoolSize;
    // The remainder takes the sign of the dividend in C++. Day -1 gives -176, which becomes slot
    // 634.
    if (slot < 0) slot += kPoolSize;
    const int s = static_cast<int>(slot);
    // A world spans 90 slots, 5 subworlds of 18 levels. Slot 311 is world 1 + 3 = 4, subworld 41 /
    // 18 = 2, level 5.
    return {kFirstPoolWorld + s / 90, (s % 90) / 18, s % 18};
}

std::uint32_t DailyPuzzle::SolvedMask(int year, int month) {
    return static_cast<std::uint32_t>(CPrefs::GetInt(MonthKey(year, month), 0));
}

bool DailyPuzzle::IsSolved(int day) {
    Date d = ToDate(day);
    return (SolvedMask(d.year, d.month) >> (d.day - 1)) & 1u;
}

int DailyPuzzle::LastPaidDay() {
    return CPrefs::GetInt(KEY_LAST_PAID_DAY, -1);
}

int DailyPuzzle::BestStreak() {
    return CPrefs::GetInt(KEY_BEST_STREAK, 0);
}

int DailyPuzzle::Streak(int today) {
    const int last = LastPaidDay();
    // With day 100 paid last, days 100 and 101 still show the stored streak and day 102 shows 0.
    // Nothing is written here; RecordWin restarts the stored value at the next paid win.
    if (last < 0 || last < today - 1) return 0;
    return CPrefs::GetInt(KEY_STREAK, 0);
}

int DailyPuzzle::StarsFor(int streak) {
    // A streak of 1 gives 3 stars; from 5 on it stays at 7.
    return kBaseStars + std::min(streak, kMaxBonus);
}

DailyPuzzle::Win DailyPuzzle::RecordWin(int day) {
    Date d = ToDate(day);
    // The bit is set before the pay check, so a day that pays nothing is still marked solved.
    const std::uint32_t mask = SolvedMask(d.year, d.month) | (1u << (d.day - 1));
    CPrefs::SetInt(MonthKey(d.year, d.month), static_cast<int>(mask));

    Win win;
    const int last = LastPaidDay();
    if (last >= 0 && day <= last) {
        win.streak = CPrefs::GetInt(KEY_STREAK, 0);
        return win;
    }
    win.paid = true;
    // With day 100 paid last and a stored streak of 4, a win on day 101 makes 5 and pays 7 stars;
    // a win on day 102 starts again at 1 and pays 3.
    win.streak = last >= 0 && last == day - 1 ? CPrefs::GetInt(KEY_STREAK, 0) + 1 : 1;
    win.stars = StarsFor(win.streak);
    CPrefs::SetInt(KEY_LAST_PAID_DAY, day);
    CPrefs::SetInt(KEY_STREAK, win.streak);
    if (win.streak > BestStreak()) CPrefs::SetInt(KEY_BEST_STREAK, win.streak);
    CurrencyController::CreditBalance(win.stars);
    return win;
}

std::vector<std::string> DailyPuzzle::Progress(int day) {
    return DayArray(KEY_PROGRESS, day);
}

void DailyPuzzle::SaveProgress(int day, const std::vector<std::string>& lines) {
    SetDayArray(KEY_PROGRESS, day, lines);
}

void DailyPuzzle::ClearProgress() {
    CPrefs::DeleteKey(KEY_PROGRESS);
}

std::vector<std::string> DailyPuzzle::ExtraWords(int day) {
    return DayArray(KEY_EXTRA_WORDS, day);
}

void DailyPuzzle::SaveExtraWords(int day, const std::vector<std::string>& words) {
    SetDayArray(KEY_EXTRA_WORDS, day, words);
}

bool DailyPuzzle::IsPlaying() {
    return Play().day.has_value();
}

int DailyPuzzle::PlayingDay() {
    return Play().day.value_or(-1);
}

void DailyPuzzle::Begin(int day) {
    Playing& p = Play();
    // A second Begin without End must not save again, or the daily level would replace the
    // player's real position.
    if (!p.day)
        p.savedPosition = {GameState::currentWorld, GameState::currentSubWorld,
                           GameState::currentLevel};
    p.day = day;
    Level l = LevelFor(day);
    GameState::currentWorld = l.world;
    GameState::currentSubWorld = l.subWorld;
    GameState::currentLevel = l.level;
}

void DailyPuzzle::End() {
    Playing& p = Play();
    // Without a Begin there is no saved position, and going on would overwrite the current one
    // with stale or zero values.
    if (!p.day) return;
    p.day.reset();
    GameState::currentWorld = p.savedPosition.world;
    GameState::currentSubWorld = p.savedPosition.subWorld;
    GameState::currentLevel = p.savedPosition.level;
}

std::string DailyPuzzle::MonthName(int month) {
    (void)kMonths;
    return Texts::Get("month." + std::to_string(std::clamp(month, 1, 12)));
}

std::string DailyPuzzle::Title(int day) {
    Date d = ToDate(day);
    return Texts::Format("daily.day_title",
                         {Texts::Get("month_short." + std::to_string(std::clamp(d.month, 1, 12))),
                          std::to_string(d.day)});
}
