// Plays committed levels on the real play screen: swipes across the wheel,
// then checks the board, the saved progress, the win dialog and the
// unlocked position, a restart from the store, and the faults the screen
// must survive.
#include <gtest/gtest.h>

#include "engine/AlphaGroup.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/Cell.h"
#include "game/board/Compliment.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/play/GameSounds.h"
#include "game/play/MainController.h"
#include "game/play/PlayScreen.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/game/PlaySession.h"

namespace {

using Lines = std::vector<std::string>;

// The store is declared before the session, so it is destroyed after it and the session can still
// unbind it. Each test starts with an empty store, which then lasts through every Open in that
// test.
struct PlayTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};
    std::vector<std::string> sounds;

    void SetUp() override {
        // The callback is global and captures this fixture, so TearDown has to clear it before the
        // fixture is gone.
        GameSounds::player = [this](const std::string& name, float) { sounds.push_back(name); };
    }
    void TearDown() override { GameSounds::player = nullptr; }

    testing_support::Harness& h() { return session.harness(); }
    WordRegion& board() { return *WordRegion::instance; }
    static void Unlock(int w, int s, int l) {
        Prefs::unlockedWorld(w);
        Prefs::unlockedSubWorld(s);
        Prefs::unlockedLevel(l);
    }
    // The board as text: letters shown, "." for hidden cells, one entry a line.
    Lines Board() {
        Lines out;
        for (const LineWord* l : board().lines) {
            std::string s;
            for (const Cell* c : l->cells)
                s += c->isShown ? c->letter : ".";
            out.push_back(s);
        }
        return out;
    }
    engine::Color Plate() {
        return TextPreview::instance->backgroundRT->GetComponent<engine::Shape>()->color;
    }
    bool WinShowing() {
        return DialogController::instance &&
               DialogController::instance->IsDialogShowing(DialogType::Win);
    }
};

TEST_F(PlayTest, SwipingTheAnswersFillsTheBoardSavesProgressAndWins) {
    session.Open(0, 0, 0);  // "tne": NET, TEN
    EXPECT_EQ(Board(), (Lines{"...", "..."}));

    session.Swipe("NET");
    EXPECT_EQ(Board(), (Lines{"NET", "..."}));
    // Progress is saved as one string a line and one digit a cell, 1 for a shown letter, so it has
    // the same shape as Board().
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"111", "000"}));
    EXPECT_EQ(Plate(), TextPreview::instance->answerColor);
    // Each letter joined plays a sound numbered by its place in the chain; the release then adds a
    // single verdict.
    EXPECT_EQ(sounds, (Lines{"Letter1", "Letter2", "Letter3", "Match"}));
    h().Run(0.5);
    // The cell counts as shown as soon as the word is accepted, but its text is filled in by the
    // flying letter, hence the half second before this check.
    EXPECT_EQ(board().lines[0]->cells[2]->letterText->text, "T");  // flown in

    sounds.clear();
    session.Swipe("NET");  // already found
    EXPECT_EQ(Plate(), TextPreview::instance->existColor);
    EXPECT_EQ(sounds, (Lines{"Letter1", "Letter2", "Letter3", "Wrong"}));
    sounds.clear();
    session.Swipe("TNE");  // not a word
    EXPECT_EQ(Plate(), TextPreview::instance->wrongColor);
    EXPECT_EQ(sounds, (Lines{"Letter1", "Letter2", "Letter3", "Wrong"}));
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"111", "000"}));

    sounds.clear();
    session.Swipe("TEN");
    EXPECT_TRUE(MainController::instance->isGameComplete);
    EXPECT_FALSE(store.HasKey("level_progress"));  // saved, then dropped
    // The dialog comes about a second after completion: 0.9 s is still too early, and the next
    // 0.15 s brings the total to 1.05 s.
    h().Run(0.9);
    EXPECT_FALSE(WinShowing());
    h().Run(0.15);
    EXPECT_TRUE(WinShowing());
    EXPECT_EQ(sounds, (Lines{"Letter1", "Letter2", "Letter3", "Match", "Win"}));
    h().Step();  // the dialog starts: the advance rule runs
    EXPECT_EQ(GameState::currentLevel, 1);
    // Putting -1 in the cached value makes the getter read the store, so the next check proves
    // that the new position was saved and not just held in memory.
    GameState::unlockedLevel = -1;
    EXPECT_EQ(Prefs::unlockedLevel(), 1);
}

TEST_F(PlayTest, RefusedAndRepeatedWordsShakeThePreviewButATapDoesNot) {
    session.Open(0, 0, 0);
    auto* content = TextPreview::instance->content;
    for (const char* word : {"TNE", "NET", "NET"}) {
        SCOPED_TRACE(word);
        session.Swipe(word);
        // The line is shown after either NET, because an accepted answer shows at once. Only the
        // plate colour tells them apart: the first NET leaves the answer colour, the second the
        // exist colour.
        bool repeat = board().lines[0]->isShown && std::string(word) == "NET" &&
                      Plate() == TextPreview::instance->existColor;
        if (std::string(word) == "NET" && !repeat) {
            EXPECT_FALSE(TextPreview::instance->IsShaking());  // a new answer
            h().Run(0.5);
            continue;
        }
        EXPECT_TRUE(TextPreview::instance->IsShaking());
        // A quarter of the way through, the preview is well off centre. The full shake time run
        // afterwards goes past the end, so the position must then be exactly zero.
        h().Run(TextPreview::kShakeSeconds / 4);
        EXPECT_GT(std::abs(content->AnchoredPosition().x), 1.f);  // off to one side
        h().Run(TextPreview::kShakeSeconds);
        EXPECT_FALSE(TextPreview::instance->IsShaking());
        EXPECT_EQ(content->AnchoredPosition().x, 0.f);  // and back in place
    }
    sounds.clear();
    h().Tap({540, 560});  // joins nothing: no verdict to tell
    EXPECT_FALSE(TextPreview::instance->IsShaking());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(PlayTest, NextOnTheWinDialogOpensTheFollowingLevel) {
    session.Open(0, 0, 1);
    Unlock(0, 0, 1);
    // Next changes scene through the engine, so the names have to be registered. Home, World and
    // Levels get empty builders; Play gets the real one, since the test looks at the level it
    // builds.
    for (const char* name : {"Home", "World", "Levels"})
        h().engine().RegisterScene(name, [](auto&, auto*) {});
    h().engine().RegisterScene("Play", PlayScreen::Build);
    session.Swipe("SAW");
    session.Swipe("WAS");
    h().Run(1.6);
    ASSERT_TRUE(WinShowing());
    h().Tap({540, 960 - 170});  // "Next"
    h().Run(0.5);               // through the screen fader
    ASSERT_NE(Pan::instance, nullptr);
    // This is the wheel of level 2, with the answers NOW, OWN and WON, so both the level number
    // and the screen have moved on from level 1.
    EXPECT_EQ(Pan::instance->gameLevel.word, "onw");
    EXPECT_EQ(Board(), (Lines{"...", "...", "..."}));
}

TEST_F(PlayTest, ARestartRestoresTheBoardAndReplaysSaveNothing) {
    // With level 3 as the furthest unlocked, playing it saves progress, while level 2 further down
    // counts as already solved.
    Unlock(0, 0, 3);
    session.Open(0, 0, 3);  // "kats": ASK, SAT, TASK
    session.Swipe("ASK");
    // ASK is complete, so the hint goes to the next open line and shows the S of SAT, which is
    // saved as "100".
    board().HintClick();
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"111", "100", "0000"}));

    session.Open(0, 0, 3);  // a new process on the same store
    EXPECT_EQ(Board(), (Lines{"ASK", "S..", "...."}));
    EXPECT_TRUE(board().lines[0]->isShown);
    EXPECT_FALSE(board().lines[1]->isShown);

    session.Open(0, 0, 2);  // a solved level starts empty and saves nothing
    EXPECT_EQ(Board(), (Lines{"...", "...", "..."}));
    session.Swipe("NOW");
    EXPECT_EQ(Board()[0], "NOW");
    // There is one progress record, not one per level. It still holds the strings of level 3, so a
    // replay that saved its own board would wipe out an unfinished level.
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"111", "100", "0000"}));
    session.Swipe("OWN");
    session.Swipe("WON");
    h().Run(1.2);
    ASSERT_TRUE(WinShowing());
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"111", "100", "0000"}));
    GameState::unlockedLevel = -1;
    // Winning the replay moves the current level from 2 to 3 but leaves the unlocked level at 3.
    EXPECT_EQ(Prefs::unlockedLevel(), 3);
    EXPECT_EQ(GameState::currentLevel, 3);
}

TEST_F(PlayTest, TheBoardReappliesSavedProgressHalfASecondAfterAResume) {
    session.Open(0, 0, 0);
    // This goes to the preferences behind the board's back, so the letters can appear only if the
    // resume reads them again. "101" shows N and T with a gap between them.
    Prefs::levelProgress({"101", "000"});
    h().engine().Pause(true);
    h().Step();
    h().engine().Pause(false);
    // The checks sit on either side of the half second: nothing at 0.4 s, the letters at 0.55 s.
    h().Run(0.4);
    EXPECT_EQ(Board(), (Lines{"...", "..."}));
    h().Run(0.15);
    EXPECT_EQ(Board(), (Lines{"N.T", "..."}));
}

TEST_F(PlayTest, SwipesWaitWhileADialogShowsAndAMissedReleaseSubmitsNothing) {
    session.Open(0, 0, 0);
    DialogController::instance->ShowDialog(DialogType::ExtraWord, DialogShow::REPLACE_CURRENT);
    session.Swipe("NET");
    EXPECT_EQ(Board(), (Lines{"...", "..."}));

    DialogController::instance->CloseCurrentDialog();
    h().Run(0.3);
    auto path = session.PathFor("NET");
    h().Drag(path, 0.3, false);
    // The dialog opens while the finger is still down, so the wheel never handles the release. The
    // chain must be dropped on a later frame without being submitted as NET.
    DialogController::instance->ShowDialog(DialogType::ExtraWord, DialogShow::REPLACE_CURRENT);
    h().Up(path.back());
    DialogController::instance->CloseCurrentDialog();
    h().Step();
    EXPECT_TRUE(LineDrawer::instance->currentIndexes.empty());
    EXPECT_FALSE(LineDrawer::instance->isDragging);
    EXPECT_EQ(Board(), (Lines{"...", "..."}));
    // A fresh swipe shows that no letters of the abandoned chain are left to join the next word.
    session.Swipe("TEN");
    EXPECT_EQ(Board(), (Lines{"...", "TEN"}));
}

TEST_F(PlayTest, AMissingLevelShowsAMessageInsteadOfTheWheel) {
    // The capture has to exist before Open, because the load error is logged while the screen is
    // being built.
    engine::LogCapture log;
    session.Open(0, 0, 12);  // past the end of sub-world 0
    EXPECT_TRUE(log.Contains("levels/World_0/SubWorld_0/Level_12.json")) << log.Text();
    engine::Node* message = h().root()->Find("LoadError");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->activeInHierarchy());
    // The wheel object still exists on a failed load and only its node is inactive, so the
    // instance can be dereferenced here.
    EXPECT_FALSE(Pan::instance->node()->activeInHierarchy());
    EXPECT_TRUE(board().lines.empty());
    h().Drag({{540, 560}, {700, 600}}, 0.2);  // nothing to swipe, nothing breaks
    h().Run(1.0);
}

TEST_F(PlayTest, PraiseFollowsTheLastLineAndTheCompletionOfABigBoard) {
    Unlock(1, 1, 9);
    session.Open(1, 1, 9);  // six lines: AND BAD BAN BAR BAND BRAND
    Compliment* praise = board().compliment;
    session.Swipe("BRAND");  // the last line, the level still open
    EXPECT_FALSE(MainController::instance->isGameComplete);
    EXPECT_EQ(praise->anim->currentState(), "Show");
    std::string shown = praise->sRenderer->text;
    // A praise that is running must not be replaced, so the text picked by the first call has to
    // stay.
    praise->Show(0);  // still playing: ignored
    EXPECT_EQ(praise->sRenderer->text, shown);
    // The praise must finish first; otherwise the one expected on completion would be ignored like
    // the call above.
    h().Run(1.5);
    EXPECT_TRUE(praise->IsAvailable2Show());
    // BAND completes the board here but is not its last line, so the praise that follows comes
    // from the completion rule and not from the last-line rule.
    for (const char* w : {"AND", "BAD", "BAN", "BAR", "BAND"})
        session.Swipe(w);
    EXPECT_TRUE(MainController::instance->isGameComplete);
    EXPECT_EQ(praise->anim->currentState(), "Show");  // more than five lines
}

}  // namespace
