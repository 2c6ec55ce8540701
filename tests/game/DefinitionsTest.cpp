// Word definitions: the asset's line format, the dialog text, coverage of
// every answer of the committed levels, and opening a definition from the
// board and from the bonus list (closed again by the back key).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/Button.h"
#include "engine/Text.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/dialogs/DefinitionDialog.h"
#include "game/dialogs/ExtraWordDialog.h"
#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/level/Definitions.h"
#include "game/puzzle/Letters.h"
#include "services/dialogs/DialogController.h"
#include "tests/game/PlaySession.h"

namespace {

TEST(DefinitionsAsset, LinesParseIntoMeaningsAndMalformedOnesAreSkipped) {
    // Fields are separated by tabs: the word, then groups that each open with "@", a
    // part-of-speech letter and a lemma, followed by their meanings. The "ten" line ends in a
    // carriage return to cover files with Windows line ends.
    const Definitions d = Definitions::Parse(
        "# a comment\n"
        "dogs\t@n dog\ta domestic animal\ta dull person\t@v dog\tgo after\n"
        "ten\t@a ten\tone more than nine\r\n"
        "nogroup\tjust a gloss\n"
        "emptygroup\t@n emptygroup\t@v emptygroup\tgo\n"
        "badpos\t@x badpos\tsomething\n"
        "nolemma\t@n\tsomething\n"
        "\n");
    EXPECT_EQ(d.size(), 2u);
    // The entry is stored as "dogs", so finding it by "DOGS" shows that the lookup ignores case.
    const Definitions::Entry* dogs = d.Find("DOGS");
    ASSERT_NE(dogs, nullptr);
    ASSERT_EQ(dogs->size(), 2u);
    EXPECT_EQ((*dogs)[0].pos, "noun");
    EXPECT_EQ((*dogs)[0].lemma, "dog");
    EXPECT_EQ((*dogs)[0].senses, (std::vector<std::string>{"a domestic animal", "a dull person"}));
    EXPECT_EQ((*dogs)[1].pos, "verb");
    ASSERT_NE(d.Find("ten"), nullptr);
    // The meaning has to come out without the carriage return.
    EXPECT_EQ((*d.Find("ten"))[0].senses, std::vector<std::string>{"one more than nine"});
    // One bad group drops the whole line: "emptygroup" is missing although its verb group is well
    // formed. "cat" was not in the text at all.
    for (const char* skipped : {"nogroup", "emptygroup", "badpos", "nolemma", "cat"})
        EXPECT_EQ(d.Find(skipped), nullptr) << skipped;

    // The lemma is put in brackets where it differs from the word, as with "dog" for "DOGS", and
    // left out for "ten". Numbering starts again at 1 in each group, and a blank line separates
    // groups.
    EXPECT_EQ(Definitions::Describe("DOGS", *dogs),
              "noun (dog)\n1. a domestic animal\n2. a dull person\n\nverb (dog)\n1. go after");
    EXPECT_EQ(Definitions::Describe("ten", *d.Find("ten")), "adjective\n1. one more than nine");
}

// Every answer of the committed levels has a definition, except the words
// listed in tools/defgen/undefined-answers.txt (WordNet leaves out pronouns,
// articles and other function words); the list holds nothing more.
TEST(DefinitionsAsset, EveryAnswerHasADefinitionOrIsListedAsLackingOne) {
    testing_support::UseProjectAssets();
    const Definitions& defs = Definitions::Shared();
    // Stops here when the asset is absent, since otherwise every answer would be reported as
    // lacking a definition.
    ASSERT_GT(defs.size(), 0u) << "the asset definitions/definitions.tsv is missing";
    std::ifstream listFile(WC_PROJECT_ROOT "/tools/defgen/undefined-answers.txt");
    ASSERT_TRUE(listFile);
    std::set<std::string> listed;
    for (std::string w; std::getline(listFile, w);)
        if (!w.empty()) listed.insert(w);

    // Sets count a word once however many levels use it.
    std::set<std::string> answers, lacking;
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            for (int l = 0; l < Brisk::Utils::GetNumLevels(w, s); ++l) {
                auto level = Brisk::Utils::Load(w, s, l);
                ASSERT_TRUE(level);
                for (const auto& a : level->AnswerList()) {
                    // Answers are compared in lower case, so the words in the list file must be
                    // written in lower case as well.
                    const std::string word = Letters::Lower(a);
                    answers.insert(word);
                    if (!defs.Find(word)) lacking.insert(word);
                }
            }
    // Equality checks both directions: a new answer without a definition fails, and so does a
    // listed word that has gained one or is no longer an answer.
    EXPECT_EQ(lacking, listed) << "answers without a definition differ from the list";
    // Counts distinct answers, so adding or removing level words means updating this number.
    EXPECT_EQ(answers.size(), 2220u);
    std::printf("definitions: %zu of %zu answers defined, %zu listed without one\n",
                answers.size() - lacking.size(), answers.size(), lacking.size());
}

struct DefinitionDialogs : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};
    testing_support::Harness& h() { return session.harness(); }
    // Gives null when no dialog is open or the current one is of another type, so callers assert
    // on it before reading its texts.
    DefinitionDialog* Shown() {
        return dynamic_cast<DefinitionDialog*>(DialogController::instance->current);
    }
    void TapLine(size_t i) {
        h().Tap(WordRegion::instance->lines[i]->node()->WorldPosition().xy());
        h().Run(0.4);
    }
};

TEST_F(DefinitionDialogs, AFoundWordOnTheBoardOpensItsDefinitionAndBackClosesIt) {
    session.Open(0, 0, 0);  // net | ten
    auto& lines = WordRegion::instance->lines;
    ASSERT_EQ(lines.size(), 2u);
    // The line's centre: its node is anchored at its lower-left corner.
    auto centre = [&](size_t i) {
        engine::Node* n = lines[i]->node();
        return n->WorldPosition().xy() +
               engine::Vec2{lines[i]->lineWidth / 2, lines[i]->cellSize / 2};
    };
    // The same spot is tapped before and after the word is found, so the difference comes from the
    // line being revealed and not from where the tap lands.
    h().Tap(centre(1));
    h().Run(0.4);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing()) << "a hidden word tells nothing";

    session.Swipe(lines[1]->answer);
    h().Run(0.6);
    h().Tap(centre(1));
    h().Run(0.4);
    DefinitionDialog* d = Shown();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->wordText->text, "TEN");
    // Looks for fragments and not the full text, so the wording of the asset can change without
    // breaking this test.
    EXPECT_NE(d->bodyText->text.find("noun"), std::string::npos) << d->bodyText->text;
    EXPECT_NE(d->bodyText->text.find("nine"), std::string::npos) << d->bodyText->text;
    h().Back();
    h().Run(0.4);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
}

TEST_F(DefinitionDialogs, ABonusWordPillOpensItsDefinitionOverTheBonusList) {
    // The first level with bonus words.
    int world = 0, sub = 0, level = 0;
    std::string bonus;
    // After a hit, ++level still runs once before the condition ends the loop, so the decrement
    // below steps back to the level that was found: a hit at 2 leaves 3, then 2. With no hit,
    // bonus stays empty and the assertion stops the test.
    for (level = 0; level < 12 && bonus.empty(); ++level) {
        auto l = Brisk::Utils::Load(0, 0, level);
        if (l && !l->ValidWordList().empty()) bonus = l->ValidWordList().front();
    }
    --level;
    ASSERT_FALSE(bonus.empty());
    session.Open(world, sub, level);
    session.Swipe(Letters::Upper(bonus));
    h().Run(1.5);
    // The list is opened after the swipe, so the word is already recorded when the dialog is
    // filled.
    DialogController::instance->ShowDialog(DialogType::ExtraWord, DialogShow::REPLACE_CURRENT);
    h().Run(0.4);
    auto* list = dynamic_cast<ExtraWordDialog*>(DialogController::instance->current);
    ASSERT_NE(list, nullptr);
    // One bonus word has been found in this new store, so the pill that Find returns has to be
    // that word's.
    engine::Node* pill = list->wordsText->node()->Find("Word");
    ASSERT_NE(pill, nullptr);
    // The label is lowered and bonus is not, so this expects the level record to hold its bonus
    // words in lower case.
    EXPECT_EQ(Letters::Lower(pill->Find("Label")->GetComponent<engine::Text>()->text), bonus);
    ASSERT_NE(pill->GetComponent<engine::Button>(), nullptr);
    h().Tap(pill->WorldPosition().xy());
    h().Run(0.4);
    DefinitionDialog* d = Shown();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->wordText->text, Letters::Upper(bonus));
    h().Back();
    h().Run(0.4);
    // Compares pointers: the very same list dialog must return, which means the definition was
    // stacked over it and did not replace it.
    EXPECT_EQ(DialogController::instance->current, list) << "the bonus list comes back";
}

}  // namespace
