#pragma once
// The player's lifetime counters for the statistics page, kept in the
// encrypted store: levels won (daily puzzles included), answers found by a
// swipe, new bonus words, hints taken. The best daily streak is the daily
// puzzle's own record (DailyPuzzle::BestStreak).

#include <array>
#include <string>

#include "services/prefs/Prefs.h"

class GameStats {
public:
    GameStats() = delete;

    static constexpr const char* KEY_LEVELS_WON = Prefs::KEY_STATS_LEVELS_WON;
    static constexpr const char* KEY_WORDS_FOUND = Prefs::KEY_STATS_WORDS_FOUND;
    static constexpr const char* KEY_BONUS_WORDS = Prefs::KEY_STATS_BONUS_WORDS;
    static constexpr const char* KEY_HINTS_USED = Prefs::KEY_STATS_HINTS_USED;

    static int levelsWon();
    static int wordsFound();
    static int bonusWords();
    static int hintsUsed();
    static void AddLevelWon();
    static void AddWordFound();
    static void AddBonusWord();
    static void AddHintUsed();

    // The page's rows: label and value, in display order.
    struct Row {
        std::string label;
        int value;
    };
    static std::array<Row, 5> Rows();
};
