// Every committed level played through the Puzzle alone: answers, bonus
// words, hints, a wrong and a repeated word, and the progress saved in the
// middle restored into a fresh Puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/level/GameLevel.h"
#include "game/puzzle/Letters.h"
#include "game/puzzle/Puzzle.h"

namespace {

using V = Puzzle::Verdict;

struct Record {
    std::string where;
    GameLevel level;
};

std::vector<Record> AllLevels() {
    std::vector<Record> out;
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            for (int l = 0; l < Brisk::Utils::GetNumLevels(w, s); ++l) {
                const std::string path = Brisk::Utils::LevelPath(w, s, l);
                std::ifstream in(std::string(WC_BUILD_ASSETS) + "/" + path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                std::string error;
                std::optional<GameLevel> level = Brisk::Utils::Parse(text.str(), error);
                if (!level) {
                    ADD_FAILURE() << path << ": " << error;
                    continue;
                }
                out.push_back({path, *level});
            }
    return out;
}

Puzzle Make(const GameLevel& level, bool rtl, std::vector<std::string> bonusFound = {}) {
    return Puzzle(level.WheelLetters(), level.AnswerList(), level.ValidWordList(), rtl,
                  std::move(bonusFound));
}

// The line an answer finds: the first with that word.
int LineOf(const Puzzle& p, const std::string& word) {
    for (int i = 0; i < p.LineCount(); ++i)
        if (p.Lines()[static_cast<size_t>(i)].answer == word) return i;
    return -1;
}

// Submits `word` and checks the verdict; a refused word changes nothing.
void Play(Puzzle& p, const std::string& word, V expected, const std::string& where) {
    const Puzzle before = p;
    const Puzzle::Judgement j = p.Submit(word);
    ASSERT_EQ(j.verdict, expected) << where << " " << word;
    if (expected == V::Answer) {
        EXPECT_EQ(j.line, LineOf(before, word)) << where << " " << word;
        EXPECT_TRUE(p.Found(j.line)) << where << " " << word;
        EXPECT_EQ(p.LineProgress(j.line),
                  std::string(p.Lines()[static_cast<size_t>(j.line)].letters.size(), '1'))
            << where << " " << word;
    } else if (expected != V::Bonus) {
        EXPECT_EQ(p, before) << where << " " << word;
    }
}

// A hint reveals exactly the one cell it names, at the line's hint end.
void HintOnce(Puzzle& p, const std::string& where) {
    const std::optional<Puzzle::CellRef> target = p.HintTarget();
    ASSERT_TRUE(target) << where;
    ASSERT_GE(target->cell, 0) << where;
    const std::vector<std::string> before = p.Progress();
    EXPECT_EQ(p.Hint(), target) << where;
    std::vector<std::string> expected = before;
    expected[static_cast<size_t>(target->line)][static_cast<size_t>(target->cell)] = '1';
    EXPECT_EQ(p.Progress(), expected) << where;
}

void PlayThrough(const Record& r, bool rtl) {
    const std::string where = r.where + (rtl ? " (right to left)" : "");
    Puzzle p = Make(r.level, rtl);
    const std::vector<std::string> answers = p.OpenAnswers();
    ASSERT_FALSE(answers.empty()) << where;
    // Each answer is what its letters joined in reading order make.
    for (const std::string& a : answers) {
        std::vector<std::string> joined = Letters::Split(a);
        if (rtl) std::reverse(joined.begin(), joined.end());
        EXPECT_EQ(p.Spell(joined), a) << where;
        EXPECT_TRUE(Letters::CanSpell(r.level.WheelLetters(), a)) << where << " " << a;
    }

    // The first hint goes to the first line's first (or last) cell.
    const int firstLength = static_cast<int>(p.Lines()[0].letters.size());
    EXPECT_EQ(p.HintTarget(), (Puzzle::CellRef{0, rtl ? firstLength - 1 : 0})) << where;
    HintOnce(p, where);
    Play(p, "", V::Empty, where);
    Play(p, "#" + answers[0], V::Wrong, where);

    // The first half of the answers, each then repeated.
    const size_t half = answers.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        if (p.Found(LineOf(p, answers[i]))) continue;  // a short first line finished by the hint
        Play(p, answers[i], V::Answer, where);
        Play(p, answers[i], V::AlreadyFound, where);
    }

    // Every bonus word, once new and once again; one that is also an
    // answer counts as the answer.
    for (const std::string& b : r.level.ValidWordList()) {
        const std::string word = Letters::Upper(b);
        const int line = LineOf(p, word);
        if (line >= 0) {
            Play(p, word, p.Found(line) ? V::AlreadyFound : V::Answer, where);
            continue;
        }
        Play(p, word, p.IsBonusFound(word) ? V::BonusAgain : V::Bonus, where);
        Play(p, word, V::BonusAgain, where);
    }
    if (p.HintTarget() && p.HintTarget()->cell >= 0) HintOnce(p, where);

    // Saved mid-level and restored into a fresh puzzle with the saved
    // bonus words: the same state.
    const std::vector<std::string> saved = p.Progress();
    ASSERT_TRUE(p.Fits(saved)) << where;
    ASSERT_TRUE(Puzzle::Fits(saved, r.level.AnswerList())) << where;
    Puzzle restored = Make(r.level, rtl, p.BonusFound());
    ASSERT_TRUE(restored.Restore(saved)) << where;
    EXPECT_EQ(restored, p) << where;

    // The rest, played on the restored puzzle, completes the level.
    for (const std::string& a : restored.OpenAnswers()) {
        const int line = LineOf(restored, a);
        if (restored.Found(line)) continue;  // a twin of an answer found already
        Play(restored, a, V::Answer, where);
    }
    // Lines only a hint can find (an answer listed twice).
    while (!restored.Complete() && restored.HintTarget())
        HintOnce(restored, where);
    EXPECT_TRUE(restored.Complete()) << where;
    EXPECT_EQ(restored.HintTarget(), std::nullopt) << where;
    for (const std::string& s : restored.Progress())
        EXPECT_EQ(s.find('0'), std::string::npos) << where;
}

TEST(PuzzleSoak, EveryLevelPlaysThroughSavesAndRestores) {
    const std::vector<Record> levels = AllLevels();
    ASSERT_EQ(levels.size(), 894u);
    for (const Record& r : levels)
        for (bool rtl : {false, true}) {
            PlayThrough(r, rtl);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

}  // namespace
