/*
 * Keeps four running counts directly in CPrefs, with no copy in memory, so a getter reads the
 * stored value and an Add call writes one back. Rows gathers them with the daily puzzle's best
 * streak for display.
 */
#include "game/stats/GameStats.h"

#include "game/daily/DailyPuzzle.h"
#include "services/prefs/CPrefs.h"
#include "ui/lang/Texts.h"

namespace {

// A key that is not stored yet reads as 0, so the first call stores 1.
void Add(const char* key) {
    CPrefs::SetInt(key, CPrefs::GetInt(key, 0) + 1);
}

}  // namespace

int GameStats::levelsWon() {
    return CPrefs::GetInt(KEY_LEVELS_WON, 0);
}
int GameStats::wordsFound() {
    return CPrefs::GetInt(KEY_WORDS_FOUND, 0);
}
int GameStats::bonusWords() {
    return CPrefs::GetInt(KEY_BONUS_WORDS, 0);
}
int GameStats::hintsUsed() {
    return CPrefs::GetInt(KEY_HINTS_USED, 0);
}
void GameStats::AddLevelWon() {
    Add(KEY_LEVELS_WON);
}
void GameStats::AddWordFound() {
    Add(KEY_WORDS_FOUND);
}
void GameStats::AddBonusWord() {
    Add(KEY_BONUS_WORDS);
}
void GameStats::AddHintUsed() {
    Add(KEY_HINTS_USED);
}

std::array<GameStats::Row, 5> GameStats::Rows() {
    return {{{Texts::Get("stats.levels_won"), levelsWon()},
             {Texts::Get("stats.words_found"), wordsFound()},
             {Texts::Get("stats.bonus_words"), bonusWords()},
             {Texts::Get("stats.hints_used"), hintsUsed()},
             {Texts::Get("stats.best_streak"), DailyPuzzle::BestStreak()}}};
}
