/*
 * Judges words, hands out hints and turns a level's state into saved strings and back, all on one
 * vector of lines with a shown flag per letter. A line becomes found through Submit and FindLine,
 * through the last cell that RevealNext shows, or through restored progress. For a line with
 * letters, found goes together with every cell shown, so code that changes one has to keep the
 * other in step. Methods that take a line number check it with Valid first and leave the puzzle
 * unchanged for a bad one.
 */
#include "game/puzzle/Puzzle.h"

#include <algorithm>

#include "game/puzzle/Letters.h"

Puzzle::Puzzle(std::string_view wheel, const std::vector<std::string>& answers,
               std::vector<std::string> bonusWords, bool rightToLeft,
               std::vector<std::string> bonusFound)
    : wheel_(Letters::Split(Letters::Upper(Letters::Trim(wheel)))),
      bonusWords_(std::move(bonusWords)),
      bonusFound_(std::move(bonusFound)),
      rightToLeft_(rightToLeft) {
    lines_.reserve(answers.size());
    for (const std::string& a : answers) {
        Line line;
        line.answer = Letters::Upper(a);
        line.letters = Letters::Split(line.answer);
        // One flag per letter, not per byte: Progress writes one character for each flag, and Fits
        // checks saved entries against the same letter count.
        line.shown.assign(line.letters.size(), false);
        lines_.push_back(std::move(line));
    }
}

std::string Puzzle::Spell(const std::vector<std::string>& joined) const {
    std::string out;
    // Whole letters are reversed, not bytes, so a multi-byte letter stays intact: A, B, C joined
    // in that order give "CBA".
    if (rightToLeft_) {
        for (auto it = joined.rbegin(); it != joined.rend(); ++it)
            out += *it;
    } else {
        for (const std::string& l : joined)
            out += l;
    }
    return out;
}

bool Puzzle::Found(int line) const {
    return Valid(line) && lines_[static_cast<size_t>(line)].found;
}

bool Puzzle::Shown(int line, int cell) const {
    if (!Valid(line)) return false;
    const Line& l = lines_[static_cast<size_t>(line)];
    return cell >= 0 && static_cast<size_t>(cell) < l.shown.size() &&
           l.shown[static_cast<size_t>(cell)];
}

bool Puzzle::Complete() const {
    return !lines_.empty() &&
           std::all_of(lines_.begin(), lines_.end(), [](const Line& l) { return l.found; });
}

std::vector<std::string> Puzzle::OpenAnswers() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (!l.found) out.push_back(l.answer);
    return out;
}

// The comparison is exact and stored answers are upper case, so `word` has to arrive in upper
// case; Spell gives that when fed letters from Wheel(). Answers are checked before bonus words, so
// a word on both lists is judged as an answer.
Puzzle::Judgement Puzzle::Submit(const std::string& word) {
    auto it = std::find_if(lines_.begin(), lines_.end(),
                           [&word](const Line& l) { return l.answer == word; });
    if (it != lines_.end()) {
        const int line = static_cast<int>(it - lines_.begin());
        if (it->found) return {Verdict::AlreadyFound, line};
        FindLine(line);
        return {Verdict::Answer, line};
    }
    if (IsBonusWord(word)) {
        if (IsBonusFound(word)) return {Verdict::BonusAgain};
        bonusFound_.push_back(word);
        return {Verdict::Bonus};
    }
    return {word.empty() ? Verdict::Empty : Verdict::Wrong};
}

bool Puzzle::FindLine(int line) {
    if (!Valid(line)) return false;
    Line& l = lines_[static_cast<size_t>(line)];
    if (l.found) return false;
    l.found = true;
    std::fill(l.shown.begin(), l.shown.end(), true);
    return true;
}

std::optional<Puzzle::CellRef> Puzzle::HintTarget() const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].found) return CellRef{static_cast<int>(i), NextHidden(lines_[i])};
    return std::nullopt;
}

int Puzzle::NextHidden(const Line& l) const {
    const int n = static_cast<int>(l.shown.size());
    for (int k = 0; k < n; ++k) {
        // With four cells, right to left tries 3, 2, 1, 0 and left to right 0, 1, 2, 3.
        const int cell = rightToLeft_ ? n - 1 - k : k;
        if (!l.shown[static_cast<size_t>(cell)]) return cell;
    }
    return -1;
}

std::optional<Puzzle::CellRef> Puzzle::Hint() {
    std::optional<CellRef> target = HintTarget();
    // The target is taken before the reveal, so the caller learns which cell was just shown.
    // RevealNext picks the same cell because both ask NextHidden.
    if (target && target->cell >= 0) RevealNext(target->line);
    return target;
}

int Puzzle::RevealNext(int line) {
    if (!Valid(line)) return -1;
    Line& l = lines_[static_cast<size_t>(line)];
    const int cell = NextHidden(l);
    if (cell < 0) return -1;
    l.shown[static_cast<size_t>(cell)] = true;
    if (NextHidden(l) < 0) l.found = true;
    return cell;
}

bool Puzzle::IsBonusWord(const std::string& word) const {
    return std::find(bonusWords_.begin(), bonusWords_.end(), Letters::Lower(word)) !=
           bonusWords_.end();
}

// Compared as given, because Submit stores the word just as submitted; IsBonusWord lower-cases it
// first.
bool Puzzle::IsBonusFound(const std::string& word) const {
    return std::find(bonusFound_.begin(), bonusFound_.end(), word) != bonusFound_.end();
}

std::string Puzzle::LineProgress(int line) const {
    std::string out;
    if (!Valid(line)) return out;
    for (bool s : lines_[static_cast<size_t>(line)].shown)
        out += s ? '1' : '0';
    return out;
}

std::vector<std::string> Puzzle::Progress() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (int i = 0; i < LineCount(); ++i)
        out.push_back(LineProgress(i));
    return out;
}

// Needs only the answer list, so a saved progress can be checked before a Puzzle is built.
// Upper-casing touches ASCII letters alone, so these counts match the cells the constructor makes.
bool Puzzle::Fits(const std::vector<std::string>& progress,
                  const std::vector<std::string>& answers) {
    if (progress.size() != answers.size()) return false;
    for (size_t i = 0; i < answers.size(); ++i)
        if (progress[i].size() != Letters::Count(answers[i])) return false;
    return true;
}

bool Puzzle::Fits(const std::vector<std::string>& progress) const {
    if (progress.size() != lines_.size()) return false;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (progress[i].size() != lines_[i].letters.size()) return false;
    return true;
}

void Puzzle::ApplyLineProgress(int line, std::string_view progress) {
    if (!Valid(line)) return;
    Line& l = lines_[static_cast<size_t>(line)];
    // Entries only add shown cells: "011" over cells 100 gives 111, and the line is then found
    // although the entry does not mark every cell.
    for (size_t i = 0; i < l.shown.size(); ++i)
        if (i < progress.size() && progress[i] == '1') l.shown[i] = true;
    // A line whose cells are all shown is found, whatever the entry says:
    // an older entry applied over a found line must not reopen it.
    l.found = NextHidden(l) < 0;
}

bool Puzzle::Restore(const std::vector<std::string>& progress) {
    // Every entry is checked before the first is applied, so a misfit in the last line cannot
    // leave earlier lines changed.
    if (!Fits(progress)) return false;
    for (int i = 0; i < LineCount(); ++i)
        ApplyLineProgress(i, progress[static_cast<size_t>(i)]);
    return true;
}
