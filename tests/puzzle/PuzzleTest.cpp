// The rules of one level: verdicts, hints, progress strings and spelling.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/puzzle/Puzzle.h"

namespace {

using Lines = std::vector<std::string>;
using V = Puzzle::Verdict;

// "lefi": LIE, FILE, LIFE; the bonus list also holds the answer "lie".
Puzzle Lefi(Lines found = {}) {
    // The spaces around the wheel letters are dropped, and the lower-case answers become
    // upper-case lines, which is why the tests submit LIE and not lie.
    return Puzzle(" lefi ", {"lie", "file", "life"}, {"elf", "fie", "lei", "lief", "lie"}, false,
                  std::move(found));
}

TEST(PuzzleSubmit, VerdictsFollowOneAnotherAsTheWordsArePlayed) {
    struct Case {
        const char* word;
        V verdict;
        int line;
        Lines progress;
        Lines bonusFound;
    };
    // The rows are one game played in order, so each row's progress and bonus words include what
    // the rows before it did. The line is -1 unless the word matches an answer. "Lie" misses the
    // found line LIE, since case counts there, but matches "lie" in the bonus list and is recorded
    // as typed.
    const Case cases[] = {
        {"", V::Empty, -1, {"000", "0000", "0000"}, {}},
        {"FEL", V::Wrong, -1, {"000", "0000", "0000"}, {}},
        {"LIE", V::Answer, 0, {"111", "0000", "0000"}, {}},
        {"LIE", V::AlreadyFound, 0, {"111", "0000", "0000"}, {}},
        // Answers compare exactly; the bonus list is searched lower-cased.
        {"Lie", V::Bonus, -1, {"111", "0000", "0000"}, {"Lie"}},
        {"ELF", V::Bonus, -1, {"111", "0000", "0000"}, {"Lie", "ELF"}},
        {"ELF", V::BonusAgain, -1, {"111", "0000", "0000"}, {"Lie", "ELF"}},
        {"LIFE", V::Answer, 2, {"111", "0000", "1111"}, {"Lie", "ELF"}},
        {"LIEF", V::Bonus, -1, {"111", "0000", "1111"}, {"Lie", "ELF", "LIEF"}},
        {"FILE", V::Answer, 1, {"111", "1111", "1111"}, {"Lie", "ELF", "LIEF"}},
    };
    Puzzle p = Lefi();
    for (const Case& c : cases) {
        const Puzzle::Judgement j = p.Submit(c.word);
        EXPECT_EQ(j.verdict, c.verdict) << c.word;
        EXPECT_EQ(j.line, c.line) << c.word;
        EXPECT_EQ(p.Progress(), c.progress) << c.word;
        EXPECT_EQ(p.BonusFound(), c.bonusFound) << c.word;
    }
    // Only the lines count towards completion: FIE and LEI were not played, yet the level is
    // complete.
    EXPECT_TRUE(p.Complete());
    EXPECT_TRUE(p.OpenAnswers().empty());
}

TEST(PuzzleSubmit, BonusWordsFoundBeforeCountAsFoundAgain) {
    // Words handed to the constructor count as found already; a new one is appended after them,
    // which keeps the order of finding.
    Puzzle p = Lefi({"FIE"});
    EXPECT_EQ(p.Submit("FIE").verdict, V::BonusAgain);
    EXPECT_EQ(p.Submit("LEI").verdict, V::Bonus);
    EXPECT_EQ(p.BonusFound(), (Lines{"FIE", "LEI"}));
}

TEST(PuzzleSubmit, AnAnswerFindsItsLineWhateverHintsShowedAndOnlyTheFirstOfTwins) {
    Puzzle p("tac", {"cat", "act", "cat"}, {}, false);
    p.Hint();
    EXPECT_EQ(p.Submit("CAT"), (Puzzle::Judgement{V::Answer, 0}));
    EXPECT_EQ(p.Submit("CAT"), (Puzzle::Judgement{V::AlreadyFound, 0}));
    EXPECT_EQ(p.Progress(), (Lines{"111", "000", "000"}));
    // A line finished by hints counts as found.
    for (int i = 0; i < 3; ++i)
        p.Hint();
    EXPECT_EQ(p.Submit("ACT"), (Puzzle::Judgement{V::AlreadyFound, 1}));
    EXPECT_FALSE(p.Complete());  // the second CAT cannot be found by its word
    EXPECT_EQ(p.OpenAnswers(), (Lines{"CAT"}));
}

TEST(PuzzleHint, HintsRevealAPrefixLineByLineOrInRightToLeftASuffix) {
    struct Step {
        Puzzle::CellRef target;
        Lines progress;
        bool firstFound;
    };
    const std::vector<Step> steps[2] = {
        {{{0, 0}, {"100", "00"}, false},
         {{0, 1}, {"110", "00"}, false},
         {{0, 2}, {"111", "00"}, true},
         {{1, 0}, {"111", "10"}, true},
         {{1, 1}, {"111", "11"}, true}},
        {{{0, 2}, {"001", "00"}, false},
         {{0, 1}, {"011", "00"}, false},
         {{0, 0}, {"111", "00"}, true},
         {{1, 1}, {"111", "01"}, true},
         {{1, 0}, {"111", "11"}, true}},
    };
    for (bool rtl : {false, true}) {
        Puzzle p("cabe", {"cab", "be"}, {}, rtl);
        for (const Step& s : steps[rtl]) {
            // HintTarget only looks ahead: the Hint after it must still open that same cell. A
            // wrong target ends the test, since the later steps build on this one.
            ASSERT_EQ(p.HintTarget(), s.target) << rtl;
            EXPECT_EQ(p.Hint(), s.target) << rtl;
            EXPECT_EQ(p.Progress(), s.progress) << rtl;
            // The line becomes found with its third hint, without its word being submitted.
            EXPECT_EQ(p.Found(0), s.firstFound) << rtl;
        }
        EXPECT_TRUE(p.Complete()) << rtl;
        EXPECT_EQ(p.HintTarget(), std::nullopt) << rtl;
        // With nothing left to open, Hint gives no cell.
        EXPECT_EQ(p.Hint(), std::nullopt) << rtl;
    }
}

TEST(PuzzleHint, AFoundLineIsPassedOverAndStaysFoundUnderAnOlderEntry) {
    Puzzle p("cabe", {"cab", "be"}, {}, false);
    p.Submit("CAB");
    EXPECT_EQ(p.HintTarget(), (Puzzle::CellRef{1, 0}));
    // An older saved entry applied over a found line keeps its cells shown
    // and the line found, so the hint still goes to the open line.
    p.ApplyLineProgress(0, "110");
    EXPECT_TRUE(p.Found(0));
    EXPECT_EQ(p.HintTarget(), (Puzzle::CellRef{1, 0}));
    EXPECT_EQ(p.Hint(), (Puzzle::CellRef{1, 0}));
    EXPECT_TRUE(p.Shown(1, 0));
}

TEST(PuzzleProgress, FitsComparesEntryCountsAndLetterCountsOnly) {
    struct Case {
        Lines progress;
        bool fits;
    };
    // "ñu" is two letters in three bytes.
    const Lines answers = {"cab", "ñu"};
    // The characters themselves are not looked at, so "xyz" fits a line of three. "111" for "ñu"
    // is refused although it equals the word's length in bytes, which shows that letters are
    // counted.
    const Case cases[] = {
        {{"xyz", "00"}, true}, {{"111", "11"}, true},
        {{"111"}, false},      {{"111", "111"}, false},
        {{"11", "11"}, false}, {{"111", "11", "1"}, false},
        {{}, false},
    };
    const Puzzle p("bacuñ", answers, {}, false);
    for (const Case& c : cases) {
        // The static form takes the raw answer list and needs no puzzle; the member form compares
        // with the puzzle's own lines. Both must agree on every row.
        EXPECT_EQ(Puzzle::Fits(c.progress, answers), c.fits)
            << ::testing::PrintToString(c.progress);
        EXPECT_EQ(p.Fits(c.progress), c.fits) << ::testing::PrintToString(c.progress);
    }
}

TEST(PuzzleProgress, AnEntryShowsItsOnesAndALineIsFoundOnceEveryCellIsShown) {
    struct Case {
        const char* before;  // applied first
        const char* entry;
        const char* shown;
        bool found;
    };
    // Entries are merged: a cell is shown if either entry has a '1' for it, so "100" then "001"
    // gives "101". Other characters open nothing, and a short entry leaves the remaining cells
    // alone, so "11" gives "110".
    const Case cases[] = {
        {"", "101", "101", false},   {"", "111", "111", true}, {"", "11", "110", false},
        {"", "1x1", "101", false},   {"", "", "000", false},   {"100", "001", "101", false},
        {"111", "000", "111", true},  // shown cells stay shown, the line found
        {"011", "100", "111", true},  // every cell shown: found
    };
    for (const Case& c : cases) {
        Puzzle p("cab", {"cab"}, {}, false);
        p.ApplyLineProgress(0, c.before);
        p.ApplyLineProgress(0, c.entry);
        EXPECT_EQ(p.LineProgress(0), c.shown) << c.before << " " << c.entry;
        EXPECT_EQ(p.Found(0), c.found) << c.before << " " << c.entry;
    }
}

TEST(PuzzleProgress, RestoreTakesOnlyAProgressThatFits) {
    Puzzle p = Lefi();
    const Puzzle fresh = p;
    EXPECT_FALSE(p.Restore({"111", "1111"}));
    EXPECT_FALSE(p.Restore({"111", "111", "1111"}));
    // Both refused lists begin with "111" for LIE. Equality with the fresh puzzle shows that the
    // lengths are checked before anything is applied, so a bad save leaves no half-restored board.
    EXPECT_EQ(p, fresh);
    // One entry for each line in answer order: LIE is fully shown and therefore found, and FILE
    // has its first cell open but stays among the open answers.
    EXPECT_TRUE(p.Restore({"111", "1000", "0000"}));
    EXPECT_TRUE(p.Found(0));
    EXPECT_FALSE(p.Found(1));
    EXPECT_TRUE(p.Shown(1, 0));
    EXPECT_FALSE(p.Shown(1, 1));
    EXPECT_EQ(p.OpenAnswers(), (Lines{"FILE", "LIFE"}));
}

TEST(PuzzleShape, LinesAreUpperCasedLettersAndAnEmptyBoardNeverCompletes) {
    const Puzzle p(" añb ", {"bañ", "ab"}, {}, false);
    // Only the ASCII letters change case: ñ stays lower-case here and in the lines, and still
    // counts as one letter.
    EXPECT_EQ(p.Wheel(), (Lines{"A", "ñ", "B"}));
    ASSERT_EQ(p.LineCount(), 2);
    EXPECT_EQ(p.Lines()[0].answer, "BAñ");
    EXPECT_EQ(p.Lines()[0].letters, (Lines{"B", "A", "ñ"}));
    EXPECT_FALSE(p.Found(-1));
    EXPECT_FALSE(p.Found(2));
    EXPECT_FALSE(p.Shown(0, 3));
    // A puzzle without lines has no hint target and yet is not complete, so a missing target alone
    // does not mean that the level is finished.
    EXPECT_FALSE(Puzzle().Complete());
    EXPECT_EQ(Puzzle().HintTarget(), std::nullopt);
}

TEST(PuzzleSpell, JoinedLettersMakeTheWordReversedForRightToLeft) {
    struct Case {
        Lines joined;
        bool rtl;
        const char* word;
    };
    // Whole letters are reversed, not bytes, so the two-byte ñ survives in "Uñ". Spell does not
    // ask whether the result is an answer: BAC is none here and is still returned.
    const Case cases[] = {
        {{"C", "A", "B"}, false, "CAB"},
        {{"C", "A", "B"}, true, "BAC"},
        {{"ñ", "U"}, false, "ñU"},
        {{"ñ", "U"}, true, "Uñ"},
        {{}, false, ""},
        {{}, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Puzzle("cabuñ", {"cab"}, {}, c.rtl).Spell(c.joined), c.word) << c.word;
}

}  // namespace
