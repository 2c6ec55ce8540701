/*
 * Checks level records one at a time and returns the problems of each as readable texts; an empty
 * result means that none was found. Check first validates the wheel, since the later tests measure
 * words against its letters, then the answers and bonus words, the limits on their number and the
 * column layout. The checker remembers the wheels it has seen, so repeated letters are found only
 * among records given to the same object, and the order of calls decides which level is named as
 * the earlier one.
 */
#include "tools/levelcheck/LevelChecker.h"

#include <algorithm>
#include <set>

#include "tools/levelgen/LetterCounts.h"

namespace levelcheck {
namespace {

using levelgen::LetterCounts;

// Applies to the wheel and to each answer and bonus word.
constexpr int kMinLetters = 3;
constexpr int kMaxLetters = 7;
constexpr int kMinAnswers = 2;
constexpr int kMaxAnswers = 16;
constexpr int kFirstMaxLetters = 4;  // first sub-world
constexpr int kFirstMaxAnswers = 4;

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Splits at "|"; an empty text is an empty list, an empty piece is kept so
// that it can be reported.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        // At the last piece `bar` is npos and substr clamps the length to the rest of the text.
        // "cat||act" gives "cat", "" and "act"; a trailing bar gives a final empty piece.
        out.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// numCol = 1 below 5 answers, 3 from 11 on, else 2; numRow = ceil(n / numCol);
// columns fill top to bottom, so column k holds [k * numRow, (k + 1) * numRow).
void CheckColumns(const std::vector<std::string>& answers, std::vector<std::string>& problems) {
    size_t n = answers.size();
    size_t cols = n < 5 ? 1 : n >= 11 ? 3 : 2;
    // Rounds up: 7 answers in 2 columns give 4 rows, so the columns hold indexes 0 to 3 and 4 to
    // 6. With no answers rows is 0, but the loop below does not run.
    size_t rows = (n + cols - 1) / cols;
    for (size_t start = 0, col = 1; start < n; start += rows, ++col) {
        // The last column may be short, so its end is clipped to n: for 7 answers it is min(8, 7)
        // - 1 = 6.
        size_t last = std::min(start + rows, n) - 1;
        for (size_t i = start; i < last; ++i) {
            // Equal lengths pass. The break limits the report to one problem per column.
            if (answers[i].size() > answers[last].size()) {
                problems.push_back("column " + std::to_string(col) + " ends with " +
                                   Quote(answers[last]) + " but holds the longer " +
                                   Quote(answers[i]));
                break;
            }
        }
    }
}

}  // namespace

std::vector<std::string> LevelChecker::Check(const levelgen::LevelAddress& at,
                                             const RawRecord& record) {
    std::vector<std::string> problems;
    auto wheel = LetterCounts::Of(record.word);
    // Size() may be asked only once the word is known to have parsed, so the order of the
    // conditions matters.
    if (!wheel || wheel->Size() < kMinLetters || wheel->Size() > kMaxLetters) {
        problems.push_back("wheel " + Quote(record.word) + " is not 3 to 7 letters a-z");
        // Nothing further can be judged without a usable wheel. Such a record is neither passed to
        // refused_ nor remembered in wheels_.
        return problems;
    }
    if (blocklist_.Matches(record.word)) {
        problems.push_back("wheel " + Quote(record.word) + " is a blocked word");
    }

    auto answers = Split(record.answers);
    auto bonus = Split(record.validWords);
    // Shared by both lists, so a word that is an answer and also a bonus word is reported as
    // appearing twice.
    std::set<std::string> seen;
    bool usesAll = false;
    auto checkWords = [&](const std::vector<std::string>& words, bool areAnswers) {
        const char* field = areAnswers ? "answers" : "validWords";
        const char* kind = areAnswers ? "answer" : "bonus word";
        for (const auto& w : words) {
            auto letters = LetterCounts::Of(w);
            if (w.empty()) {
                problems.push_back(std::string("empty entry in ") + field);
            } else if (!letters || letters->Size() < kMinLetters) {
                problems.push_back(std::string(kind) + " " + Quote(w) +
                                   " is not 3 or more letters a-z");
            } else if (!wheel->Contains(*letters)) {
                problems.push_back(std::string(kind) + " " + Quote(w) +
                                   " cannot be spelled from the wheel " + Quote(record.word));
            } else if (areAnswers && *letters == *wheel) {
                // Compares letter counts, not spelling, so any arrangement of the full wheel will
                // do.
                usesAll = true;
            }
            if (!w.empty() && !seen.insert(w).second) {
                problems.push_back(Quote(w) + " appears twice");
            }
            if (blocklist_.Matches(w)) {
                // A blocked answer gets this message alone, even if it is on the bonus-only list
                // as well.
                problems.push_back("blocked word " + Quote(w));
            } else if (areAnswers && bonusOnly_.Matches(w)) {
                problems.push_back("answer " + Quote(w) + " is for bonus words only");
            }
        }
    };
    checkWords(answers, true);
    checkWords(bonus, false);
    // Has to follow both checkWords calls, which fill `seen`. The words passed on are distinct and
    // not empty, but include those reported above.
    if (refused_ != nullptr)
        refused_->Add(levelgen::RecordPath(at), *wheel, {seen.begin(), seen.end()});

    int n = static_cast<int>(answers.size());
    bool first = at.world == 0 && at.subWorld == 0;
    // The lower limit was already checked at the top, so only the upper one is left.
    if (first && wheel->Size() > kFirstMaxLetters) {
        problems.push_back("wheel has " + std::to_string(wheel->Size()) +
                           " letters, the first sub-world allows 3 or 4");
    }
    int maxAnswers = first ? kFirstMaxAnswers : kMaxAnswers;
    if (n < kMinAnswers || n > maxAnswers) {
        problems.push_back(std::to_string(n) + " answers, " +
                           (first ? "the first sub-world" : "a level") + " allows " +
                           std::to_string(kMinAnswers) + " to " + std::to_string(maxAnswers));
    }
    // An empty answer list is already reported by the count above.
    if (n > 0 && !usesAll) problems.push_back("no answer uses all the wheel letters");
    CheckColumns(answers, problems);

    // emplace keeps an existing entry, so a third level with the same letters is also reported
    // against the first.
    auto [it, fresh] = wheels_.emplace(wheel->Key(), levelgen::RecordPath(at));
    if (!fresh) problems.push_back("same wheel letters as " + it->second);
    return problems;
}

}  // namespace levelcheck
