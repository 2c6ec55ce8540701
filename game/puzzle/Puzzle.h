#pragma once
// One level's rules as a plain value, with no screen behind it.
//
// A Puzzle holds the wheel letters, one board line per answer (in the order
// of the level's answer list, each answer upper-cased and split into cells,
// one UTF-8 letter per cell), which cells are shown, which lines count as
// found, the level's bonus-word list and the bonus words found on it so far.
//
// - Spell: the word that a chain of joined wheel letters makes (reversed
//   for a right-to-left script).
// - Submit: judges a word. The first line whose answer equals it exactly
//   decides: not yet found, it is found now (Answer); found already
//   (AlreadyFound). Otherwise the word, lower-cased, on the bonus list is a
//   bonus word: new on this level (Bonus, remembered as submitted) or found
//   before (BonusAgain). An empty word is Empty, anything else Wrong.
// - Hints: the first line not found, and in it the first hidden cell from
//   the left (from the right for a right-to-left script). Revealing the
//   line's last hidden cell makes the line found.
// - Progress: one string per line, "1" per shown cell and "0" per hidden
//   one, left to right; this is the saved form of a level in play. A
//   progress fits the level when it has one entry per answer and each entry
//   one character per letter. Applying an entry to a line shows the cells
//   marked "1"; the line is found exactly when every cell is marked "1".
//   Cells already shown stay shown.
// - The level is complete when it has lines and every one is found.
//
// The screens (board, wheel, bonus collector) drive one instance and draw
// its state; the Puzzle itself keeps no clock, draws no chance and touches
// no storage.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Puzzle {
public:
    enum class Verdict { Answer, AlreadyFound, Bonus, BonusAgain, Wrong, Empty };

    struct Judgement {
        Verdict verdict = Verdict::Empty;
        int line = -1;  // the answer's line (Answer, AlreadyFound), else -1
        bool operator==(const Judgement&) const = default;
    };

    struct CellRef {
        int line = -1;
        int cell = -1;
        bool operator==(const CellRef&) const = default;
    };

    struct Line {
        std::string answer;                // upper case
        std::vector<std::string> letters;  // one per cell, left to right
        std::vector<bool> shown;           // per cell
        bool found = false;
        bool operator==(const Line&) const = default;
    };

    Puzzle() = default;
    // `bonusWords` as the level lists them (lower case); `bonusFound` the
    // bonus words found on this level before, in the order of finding.
    Puzzle(std::string_view wheel, const std::vector<std::string>& answers,
           std::vector<std::string> bonusWords, bool rightToLeft,
           std::vector<std::string> bonusFound = {});

    // The wheel's letters in the level's order, upper case.
    const std::vector<std::string>& Wheel() const { return wheel_; }
    bool RightToLeft() const { return rightToLeft_; }
    // The word of the letters joined in this order.
    std::string Spell(const std::vector<std::string>& joined) const;

    const std::vector<Line>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    bool Found(int line) const;
    bool Shown(int line, int cell) const;
    bool Complete() const;
    // The answers of the lines not yet found, in board order.
    std::vector<std::string> OpenAnswers() const;

    // Judges `word` and applies the verdict (a new answer is found, a new
    // bonus word remembered).
    Judgement Submit(const std::string& word);
    // Marks `line` found with every cell shown; false when it was found.
    bool FindLine(int line);

    // Where the next hint goes: the first line not found and its next
    // hidden cell in hint order (-1 when it has none left hidden, which a
    // restore over shown cells can leave); nothing when every line is
    // found.
    std::optional<CellRef> HintTarget() const;
    // Reveals that cell.
    std::optional<CellRef> Hint();
    // Reveals the next hidden cell of `line` in hint order; its index, or
    // -1 when none is hidden.
    int RevealNext(int line);

    const std::vector<std::string>& BonusWords() const { return bonusWords_; }
    const std::vector<std::string>& BonusFound() const { return bonusFound_; }
    bool IsBonusWord(const std::string& word) const;
    bool IsBonusFound(const std::string& word) const;

    std::vector<std::string> Progress() const;
    std::string LineProgress(int line) const;
    static bool Fits(const std::vector<std::string>& progress,
                     const std::vector<std::string>& answers);
    bool Fits(const std::vector<std::string>& progress) const;
    // Applies one saved entry to `line` (any length: a missing character
    // counts as hidden).
    void ApplyLineProgress(int line, std::string_view progress);
    // Applies a whole saved progress when it fits; false (nothing changed)
    // when it does not.
    bool Restore(const std::vector<std::string>& progress);

    bool operator==(const Puzzle&) const = default;

private:
    bool Valid(int line) const { return line >= 0 && line < LineCount(); }
    // The first hidden cell of `l` in hint order, -1 when none is.
    int NextHidden(const Line& l) const;

    std::vector<std::string> wheel_;
    std::vector<Line> lines_;
    std::vector<std::string> bonusWords_;
    std::vector<std::string> bonusFound_;
    bool rightToLeft_ = false;
};
