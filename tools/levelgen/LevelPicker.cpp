/*
 * Chooses a wheel and its answers for one level after another, taking the lowest price made up of
 * word sizes, plural wheel words, repeated answers and common words left over. The constructor
 * builds one candidate per distinct letter set, pooled by letter count; Pick prices the unused
 * ones, marks the winner as used and remembers its words. Each pick changes the prices of later
 * ones, so levels have to be picked in play order. Ties are settled by hashes of the text, which
 * keeps a run repeatable.
 */
#include "tools/levelgen/LevelPicker.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <tuple>

#include "tools/levelgen/SplitMix64.h"

namespace levelgen {
namespace {

constexpr int kMaxLetters = 7;
constexpr int kRecentLevels = 18;  // one sub-world: no nested wheels, answers rarely repeat
constexpr int kCommonSize = 20;    // SCOWL size of the words every player knows
constexpr uint64_t kTieSalt = 0x6c65766c;
constexpr uint64_t kScrambleSalt = 0x77686565;

// The prices of the level choice, in arbitrary units.
constexpr int kWheelWeight = 2;    // the wheel word's size counts this many times
constexpr int kPluralCost = 4;     // a wheel word that is a plural
constexpr int kLeftOverCost = 1;   // per common word left for the bonus list
constexpr int kRecentUseCost = 3;  // per use in the recent levels
constexpr int kUsesPerCost = 12;   // all earlier levels: one per this many uses

// What a word costs by its SCOWL size.
int SizeCost(int size) {
    return size <= 10 ? 0 : size <= kCommonSize ? 1 : 3;
}

}  // namespace

// `index` has to cover the same list as `words`, because the ids of the words it returns are used
// as positions in the two use counters sized here.
LevelPicker::LevelPicker(const WordList& words, const AnagramIndex& index, Rules rules)
    : words_(words),
      index_(index),
      rules_(std::move(rules)),
      pools_(kMaxLetters + 1),
      recentUses_(words.Words().size()),
      totalUses_(words.Words().size()) {
    std::set<std::string> seen;
    for (const Word& w : words.Words()) {
        if (w.size > rules_.answerSize || static_cast<int>(w.text.size()) > kMaxLetters ||
            rules_.notAnswers.Matches(w.text)) {
            continue;
        }
        LetterCounts letters = *LetterCounts::Of(w.text);
        // Anagrams share a key, so "act" adds nothing after "cat". Doing this before the avoid
        // test also counts each avoided letter set once.
        if (!seen.insert(letters.Key()).second) continue;
        bool spellsAvoided =
            std::any_of(rules_.avoid.begin(), rules_.avoid.end(),
                        [&](const LetterCounts& word) { return letters.Contains(word); });
        if (spellsAvoided) {
            ++avoidedWheels_;
            continue;
        }
        pools_[letters.Size()].push_back(MakeCandidate(letters));
    }
}

// Judges by spelling and the word list alone: "boxes" is a plural if "box" is listed, and "news"
// is one if "new" is.
bool LevelPicker::IsPlural(const std::string& word) const {
    if (word.size() < 4 || word.back() != 's') return false;
    return words_.SizeOf(word.substr(0, word.size() - 1)) > 0 ||
           (word.ends_with("es") && words_.SizeOf(word.substr(0, word.size() - 2)) > 0);
}

LevelPicker::Candidate LevelPicker::MakeCandidate(const LetterCounts& letters) const {
    Candidate c;
    c.letters = letters;
    c.key = letters.Key();
    c.tiebreak = SplitMix64::Hash(c.key, kTieSalt);
    for (const Word* w : index_.SubWords(letters, 3)) {
        if (w->size <= rules_.answerSize && !rules_.notAnswers.Matches(w->text)) {
            c.answers.push_back(w);
            if (w->size <= kCommonSize) ++c.commonWords;
        }
    }

    // The wheel word first: the most common full-length word, preferably no
    // plural. Further full-length words go ahead of shorter ones.
    auto rank = [&](const Word* w) {
        bool full = static_cast<int>(w->text.size()) == letters.Size();
        // False sorts before true, so full-length words lead, and among them those that are no
        // plural. The plural test is skipped for shorter words, whose order only depends on size
        // and hash.
        return std::make_tuple(!full, full && IsPlural(w->text), w->size,
                               SplitMix64::Hash(w->text, kTieSalt));
    };
    std::sort(c.answers.begin(), c.answers.end(),
              [&](const Word* a, const Word* b) { return rank(a) < rank(b); });
    c.penalty = IsPlural(c.answers[0]->text) ? kPluralCost : 0;

    std::vector<int> costs;
    for (size_t i = 1; i < c.answers.size(); ++i) {
        costs.push_back(SizeCost(c.answers[i]->size));
    }
    std::sort(costs.begin(), costs.end());
    // Prefix sums of the sorted costs: cheapest[n] is the least that n answers besides the wheel
    // word can cost by size. Costs 0, 1, 1, 3 give 0, 0, 1, 2, 5.
    c.cheapest.assign(1, 0);
    for (int cost : costs) {
        c.cheapest.push_back(c.cheapest.back() + cost);
    }
    return c;
}

// A word of size 20 used twice in the recent levels and 25 times in all costs 1 + 3 * 2 + 25 / 12
// = 9.
int LevelPicker::WordCost(const Word& w) const {
    return SizeCost(w.size) + kRecentUseCost * recentUses_[w.id] + totalUses_[w.id] / kUsesPerCost;
}

// Never more than Cost for the same arguments: it leaves out the charges for earlier uses and
// assumes that every answer after the wheel word is a common one. A new charge in Cost keeps this
// true as long as it isn't negative.
int LevelPicker::LowerBound(const Candidate& c, int answers) const {
    int leftOver = c.commonWords - (c.answers[0]->size <= kCommonSize ? 1 : 0) - (answers - 1);
    return kWheelWeight * SizeCost(c.answers[0]->size) + c.penalty + c.cheapest[answers - 1] +
           kLeftOverCost * std::max(0, leftOver);
}

// Needs `answers` between 1 and the candidate's answer count. On return the first `answers` - 1
// entries of `chosen` are the picked words, as price and position in c.answers; the rest are
// leftovers.
int LevelPicker::Cost(const Candidate& c, int answers, Priced& chosen) const {
    chosen.clear();
    for (size_t i = 1; i < c.answers.size(); ++i) {
        chosen.emplace_back(WordCost(*c.answers[i]), static_cast<int>(i));
    }
    auto end = chosen.begin() + (answers - 1);
    // A partial sort is enough, as only the set of cheapest words matters here. Equal prices go to
    // the lower position, the better ranked word.
    std::nth_element(chosen.begin(), end, chosen.end());

    int cost = kWheelWeight * SizeCost(c.answers[0]->size) + c.penalty;
    int leftOver = c.commonWords - (c.answers[0]->size <= kCommonSize ? 1 : 0);
    for (auto it = chosen.begin(); it != end; ++it) {
        cost += it->first;
        if (c.answers[it->second]->size <= kCommonSize) --leftOver;
    }
    return cost + kLeftOverCost * leftOver;
}

// Nesting counts in both directions: a recent "cat" wheel rules out "cart", and a recent "cart"
// rules out "cat".
bool LevelPicker::TooCloseToRecent(const Candidate& c) const {
    return std::any_of(recentWheels_.begin(), recentWheels_.end(), [&](const LetterCounts& r) {
        return c.letters.Contains(r) || r.Contains(c.letters);
    });
}

// The wheel letters in an order that spells no listed word, so the wheel
// never shows an answer before the player finds it. When every order is a
// word (a few three-letter sets), any order that is not an answer will do.
std::string LevelPicker::Scramble(const Candidate& c,
                                  const std::vector<std::string>& answers) const {
    // Seeded from the letters, so a given wheel comes out in the same order on every run.
    SplitMix64 rng(SplitMix64::Hash(c.key, kScrambleSalt));
    std::string fallback;
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string s = c.key;
        for (size_t m = s.size(); m > 1; --m) {
            std::swap(s[rng.Below(m)], s[m - 1]);
        }
        // Tested first, so that a blocked order can become neither the result nor the fallback.
        if (rules_.blocked.Matches(s)) continue;
        if (words_.SizeOf(s) == 0) return s;
        if (fallback.empty() && std::find(answers.begin(), answers.end(), s) == answers.end()) {
            fallback = s;
        }
    }
    if (fallback.empty()) throw std::runtime_error("no usable order for the letters " + c.key);
    return fallback;
}

void LevelPicker::Remember(const Candidate& c, const std::vector<const Word*>& answers) {
    recentWheels_.push_back(c.letters);
    recentAnswers_.emplace_back();
    for (const Word* w : answers) {
        recentAnswers_.back().push_back(w->id);
        ++recentUses_[w->id];
        ++totalUses_[w->id];
    }
    // Wheels and answers are queued in step, one entry per level, so dropping the oldest takes
    // back exactly the recent uses it added. The total uses stay.
    if (static_cast<int>(recentWheels_.size()) > kRecentLevels) {
        recentWheels_.pop_front();
        for (int id : recentAnswers_.front()) {
            --recentUses_[id];
        }
        recentAnswers_.pop_front();
    }
}

LevelRecord LevelPicker::Pick(const LevelTarget& target) {
    if (target.letters < 3 || target.letters > kMaxLetters) {
        throw std::runtime_error("no wheels of " + std::to_string(target.letters) + " letters");
    }
    Candidate* best = nullptr;
    int wanted = target.answers;
    Priced scratch;
    // Asks for one answer fewer each round until some wheel fits. A six-letter target of 12
    // answers may fall to 5, the minimum for that length.
    for (; wanted >= DifficultyCurve::MinAnswers(target.letters); --wanted) {
        int bestCost = 0;
        for (Candidate& c : pools_[target.letters]) {
            if (c.used || static_cast<int>(c.answers.size()) < wanted) continue;
            // Skips the full pricing when even the bound is too dear. An equal bound must go on,
            // since the candidate could still win on the tiebreak.
            if (best != nullptr && LowerBound(c, wanted) > bestCost) continue;
            int cost = Cost(c, wanted, scratch);
            bool better = best == nullptr || cost < bestCost ||
                          (cost == bestCost && c.tiebreak < best->tiebreak);
            // Closeness is checked last, for would-be winners only. A rejected wheel must leave
            // bestCost alone, or it would shut out usable ones.
            if (better && !TooCloseToRecent(c)) {
                best = &c;
                bestCost = cost;
            }
        }
        if (best != nullptr) break;
    }
    if (best == nullptr) {
        throw std::runtime_error("no unused wheel of " + std::to_string(target.letters) +
                                 " letters is left");
    }
    if (wanted < target.answers) ++shortLevels_;
    best->used = true;

    // `scratch` holds the last candidate priced, not necessarily the best, so the choice is made
    // again. This has to come before Remember, which changes the prices.
    Cost(*best, wanted, scratch);
    std::vector<const Word*> answers = {best->answers[0]};
    for (int i = 0; i < wanted - 1; ++i) {
        answers.push_back(best->answers[scratch[i].second]);
    }
    Remember(*best, answers);

    LevelRecord record;
    for (const Word* w : answers) {
        record.answers.push_back(w->text);
    }
    // Short to long; with the board filling columns top to bottom, each
    // column then ends with its longest word.
    std::sort(record.answers.begin(), record.answers.end(),
              [](const std::string& a, const std::string& b) {
                  return a.size() != b.size() ? a.size() < b.size() : a < b;
              });
    // Everything else the wheel spells becomes a bonus word, including words too large in size for
    // an answer or barred by notAnswers.
    for (const Word* w : index_.SubWords(best->letters, 3)) {
        if (std::find(answers.begin(), answers.end(), w) == answers.end()) {
            record.validWords.push_back(w->text);
        }
    }
    record.word = Scramble(*best, record.answers);
    return record;
}

}  // namespace levelgen
