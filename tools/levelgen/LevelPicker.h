#pragma once
// Chooses the levels one after another in play order. Every wheel is the
// letter set of a common word; its answers are common words spelled from it
// and its bonus words are all other listed words spelled from it.
//
// Among the unused letter sets of the wanted size that yield enough answers,
// the cheapest level is taken. Rarer words cost more (above all the wheel
// word), so do words the player met in recent levels or met very often, a
// common word left off the board costs a little, and so does a wheel word
// that is only a plural. Early levels thus get the friendliest words and
// later ones what is left. Ties go by a fixed hash of the letters, so the
// result depends on nothing but the word lists and the filters.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "tools/levelgen/AnagramIndex.h"
#include "tools/levelgen/DifficultyCurve.h"
#include "tools/levelgen/LetterCounts.h"
#include "tools/levelgen/LevelRecord.h"
#include "tools/levelgen/WordFilter.h"
#include "tools/levelgen/WordList.h"

namespace levelgen {

class LevelPicker {
public:
    struct Rules {
        int answerSize = 35;    // answers have this SCOWL size or less
        WordFilter blocked;     // never shown, not even as the wheel order
        WordFilter notAnswers;  // valid words kept off the board
        // No wheel holds all the letters of one of these: the blocked words a
        // player would expect the game to know, which it refuses.
        std::vector<LetterCounts> avoid;
    };

    // `words` and `index` must outlive the picker.
    LevelPicker(const WordList& words, const AnagramIndex& index, Rules rules);

    // The next level; its wheel letters are never used again. Takes fewer
    // answers than asked for only when no unused wheel offers enough.
    // Throws std::runtime_error when no wheel of that size is left.
    LevelRecord Pick(const LevelTarget& target);

    // Levels so far that got fewer answers than asked for.
    int ShortLevels() const { return shortLevels_; }
    // Letter sets of wheel words left out because they spell a word of
    // Rules::avoid.
    int AvoidedWheels() const { return avoidedWheels_; }

private:
    struct Candidate {
        LetterCounts letters;
        std::string key;
        // Possible answers; [0] is the wheel word, the rest in a fixed order
        // that settles ties between equally priced words.
        std::vector<const Word*> answers;
        int commonWords = 0;  // answers of SCOWL size 20 or less
        // Size costs of answers[1..] in ascending order, summed: the i-th
        // entry is the cheapest that i further answers can be, before reuse.
        std::vector<int> cheapest;
        int penalty = 0;
        uint64_t tiebreak = 0;
        bool used = false;
    };
    // (cost, position in Candidate::answers)
    using Priced = std::vector<std::pair<int, int>>;

    Candidate MakeCandidate(const LetterCounts& letters) const;
    bool IsPlural(const std::string& word) const;
    int WordCost(const Word& w) const;
    // Never more than Cost(c, answers, ...); cheap, so most candidates are
    // dismissed without pricing each of their words.
    int LowerBound(const Candidate& c, int answers) const;
    // Cost of the level made of `answers` words of `c`; `chosen` receives the
    // picked positions after [0] in its first answers - 1 entries.
    int Cost(const Candidate& c, int answers, Priced& chosen) const;
    bool TooCloseToRecent(const Candidate& c) const;
    std::string Scramble(const Candidate& c, const std::vector<std::string>& answers) const;
    void Remember(const Candidate& c, const std::vector<const Word*>& answers);

    const WordList& words_;
    const AnagramIndex& index_;
    Rules rules_;
    std::vector<std::vector<Candidate>> pools_;  // by wheel size
    std::deque<LetterCounts> recentWheels_;
    std::deque<std::vector<int>> recentAnswers_;  // word ids per recent level
    std::vector<int> recentUses_;                 // by word id
    std::vector<int> totalUses_;                  // by word id
    int shortLevels_ = 0;
    int avoidedWheels_ = 0;
};

}  // namespace levelgen
