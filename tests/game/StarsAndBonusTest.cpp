// Stars, hints and bonus words on the real play screen: what a hint costs
// and reveals, the shop fallback, bonus words and their counters, the
// bonus dialog's claims and the star flights.
#include <gtest/gtest.h>

#include "engine/AlphaGroup.h"
#include "engine/Log.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/Cell.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/dialogs/ExtraWordDialog.h"
#include "game/play/ExtraProgress.h"
#include "game/play/ExtraWord.h"
#include "game/play/GameSounds.h"
#include "game/play/MainController.h"
#include "game/play/PlayMessage.h"
#include "game/play/RubyFly.h"
#include "game/scene/SceneTemplates.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/StarPool.h"
#include "tests/game/PlaySession.h"

namespace {

using Lines = std::vector<std::string>;

struct StarsTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};
    std::vector<std::string> sounds;

    void SetUp() override {
        GameSounds::player = [this](const std::string& name, float) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test: "Letter2" gives 0 and is dropped, "Wrong" gives npos and is kept.
            if (name.rfind("Letter", 0) != 0) sounds.push_back(name);  // the verdicts only
        };
    }
    void TearDown() override { GameSounds::player = nullptr; }

    testing_support::Harness& h() { return session.harness(); }
    WordRegion& board() { return *WordRegion::instance; }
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
    // The node found is used without a check, so the name must exist on the open screen.
    engine::Vec2 Center(const char* name) { return h().root()->Find(name)->WorldPosition().xy(); }
    // Reads the label on the screen rather than the stored balance, so a test can tell whether the
    // display has kept up.
    std::string Balance() {
        return h().root()->Find("RubyBalance")->Find("Count")->GetComponent<engine::Text>()->text;
    }
    // Bonus words in flight share this layer with the stars, so only children that carry a RubyFly
    // are counted.
    int Flying() {
        int n = 0;
        for (auto& c : SceneTemplates::instance->textFlyTransform->children())
            n += c->GetComponent<RubyFly>() != nullptr;
        return n;
    }
    // Returns null when no dialog, or one of another type, is current after the tap, so callers
    // can check that the button worked.
    ExtraWordDialog* OpenBonusDialog() {
        h().Tap(Center("BonusButton"));
        h().Run(0.4);
        return dynamic_cast<ExtraWordDialog*>(DialogController::instance->current);
    }
};

TEST_F(StarsTest, AHintCostsFiveStarsAndRevealsTheFirstOpenWordLeftToRight) {
    session.Open(0, 0, 0);
    EXPECT_EQ(Balance(), "20");
    h().Tap(Center("HintButton"));
    EXPECT_EQ(CurrencyController::GetBalance(), 15);
    EXPECT_EQ(Balance(), "15");
    EXPECT_EQ(Board(), (Lines{"N..", "..."}));
    EXPECT_EQ(Prefs::levelProgress(), (Lines{"100", "000"}));
    EXPECT_EQ(Prefs::GetNumHint(0, 0, 0), 1);
    // Further hints stay on the same word until it is complete. Three hints at 5 stars each take
    // the balance from 20 to 5 and show N, E and T.
    board().HintClick();
    board().HintClick();
    EXPECT_EQ(Board(), (Lines{"NET", "..."}));
    EXPECT_TRUE(board().lines[0]->isShown);
    EXPECT_EQ(CurrencyController::GetBalance(), 5);
    EXPECT_EQ(Prefs::GetNumHint(0, 0, 0), 3);
}

TEST_F(StarsTest, WithoutEnoughStarsAHintOpensTheShopAndChargesNothing) {
    // One star short of the price of a hint.
    CurrencyController::SetBalance(4);
    session.Open(0, 0, 0);
    engine::LogCapture log;
    board().HintClick();
    EXPECT_EQ(CurrencyController::GetBalance(), 4);
    EXPECT_EQ(Board(), (Lines{"...", "..."}));
    EXPECT_EQ(Prefs::GetNumHint(0, 0, 0), 0);
    EXPECT_EQ(sounds, (Lines{"Hint"}));
    // First the tip says why, then the shop opens.
    ASSERT_NE(PlayMessage::instance, nullptr);
    EXPECT_TRUE(PlayMessage::instance->IsShowing());
    EXPECT_EQ(PlayMessage::instance->CurrentText(), "Not enough stars");
    ASSERT_NE(DialogController::instance, nullptr);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    // The first press has a shop pending but not yet showing, so a second press in this gap could
    // queue another; the dialog count below rules that out.
    board().HintClick();  // pressed again meanwhile: still one shop
    // Stops 0.1 s before the shop is due; the later 0.15 s goes 0.05 s past it.
    h().Run(WordRegion::kShopDelay - 0.1);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    h().Run(0.15);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Shop));
    EXPECT_EQ(DialogController::instance->dialogs.size(), 1u);
    EXPECT_FALSE(log.Contains("no dialog template")) << log.Text();

    // Exactly the price is enough, and it leaves the balance at zero.
    CurrencyController::SetBalance(5);
    board().HintClick();
    EXPECT_EQ(CurrencyController::GetBalance(), 0);
    EXPECT_EQ(Board(), (Lines{"N..", "..."}));
}

TEST_F(StarsTest, AShopDueAfterTheTipLeavesTheWinDialogOfAFinishedLevel) {
    CurrencyController::SetBalance(4);
    session.Open(0, 0, 0);
    session.Swipe("NET");
    session.Swipe("TEN");  // the level is complete; its win dialog is due
    h().Run(0.5);
    board().HintClick();  // no stars: the tip, and the shop would follow
    // Running for both delays together goes past the moment each dialog is due, so a shop that
    // replaced the win dialog would be showing by now.
    h().Run(MainController::kWinDelay + WordRegion::kShopDelay);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Win));
}

TEST_F(StarsTest, AHintOnTheLastHiddenLetterCompletesTheLevel) {
    session.Open(0, 0, 0);
    session.Swipe("NET");
    // Three hints cost 15 of the 20 stars. The 5 left would pay for one more, so the unchanged
    // balance at the end shows that the hint was refused because the board is finished, not for
    // want of stars.
    for (int i = 0; i < 3; ++i)
        board().HintClick();
    EXPECT_EQ(CurrencyController::GetBalance(), 5);
    EXPECT_TRUE(MainController::instance->isGameComplete);
    h().Run(1.1);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Win));
    board().HintClick();  // every line found: nothing is charged
    EXPECT_EQ(CurrencyController::GetBalance(), 5);
}

TEST_F(StarsTest, CreditsAndDebitsRaiseTheirEventsAndRefuseToGoNegative) {
    int changed = 0, increased = 0;
    auto a = CurrencyController::onBalanceChanged->Add([&] { ++changed; });
    auto b = CurrencyController::onBallanceIncreased->Add([&](int n) { increased += n; });
    EXPECT_EQ(CurrencyController::GetBalance(), 20);
    // The opening 20 is a default that reading does not write to the store.
    EXPECT_FALSE(store.HasKey("coins"));
    CurrencyController::CreditBalance(7);
    // The balance is 20 + 7 = 27, so a debit of 28 is refused as a whole and raises no event,
    // while 27 goes through and leaves 0. That makes two changes, and only the credit counts as an
    // increase.
    EXPECT_FALSE(CurrencyController::DebitBalance(28));
    EXPECT_TRUE(CurrencyController::DebitBalance(27));
    EXPECT_EQ(CurrencyController::GetBalance(), 0);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(increased, 7);
    // The handlers refer to local variables of this test while the events are static, so they must
    // be removed before the function returns.
    CurrencyController::onBalanceChanged->Remove(a);
    CurrencyController::onBallanceIncreased->Remove(b);
}

TEST_F(StarsTest, BonusWordsAreCollectedOncePerLevelAndCounted) {
    session.Open(0, 0, 7);  // "lefi": LIE, FILE, LIFE; bonus elf, fie, lei, lief
    session.Swipe("ELF");
    EXPECT_EQ(sounds, (Lines{"Bonus"}));
    EXPECT_EQ(Prefs::GetExtraWords(0, 0, 7), (Lines{"ELF"}));
    EXPECT_EQ(Prefs::extraProgress(), 1);
    EXPECT_EQ(Prefs::totalExtraAdded(), 1);
    // A bonus word keeps the default plate colour, not the colour of an answer, a repeat or a
    // wrong word.
    EXPECT_EQ(TextPreview::instance->backgroundRT->GetComponent<engine::Shape>()->color,
              TextPreview::instance->defaultColor);
    ASSERT_NE(ExtraWord::instance->flyText, nullptr);
    EXPECT_EQ(ExtraWord::instance->flyText->text, "ELF");
    // Counted while the word is still in flight, so the layer must hold exactly one child fewer
    // once it has landed.
    size_t flying = SceneTemplates::instance->textFlyTransform->ChildCount();
    h().Run(0.7);
    EXPECT_EQ(SceneTemplates::instance->textFlyTransform->ChildCount(),
              flying - 1);  // flown and gone

    engine::Node* message = ExtraWord::instance->existMessage;
    EXPECT_FALSE(message->activeSelf());
    sounds.clear();
    session.Swipe("ELF");  // again: the message, no count
    EXPECT_EQ(sounds, (Lines{"Wrong"}));
    EXPECT_TRUE(TextPreview::instance->IsShaking());
    EXPECT_TRUE(ExtraWord::instance->isMessageShowing);
    EXPECT_TRUE(message->activeSelf());
    // Half a second is enough for the message to fade in fully; by 1.2 s in all it has gone again.
    h().Run(0.5);
    EXPECT_NEAR(message->GetComponent<engine::AlphaGroup>()->alpha, 1, 1e-6);
    EXPECT_EQ(Prefs::extraProgress(), 1);
    h().Run(0.7);
    EXPECT_FALSE(ExtraWord::instance->isMessageShowing);

    // A word on both lists counts as an answer.
    board().validWords.push_back("lie");
    // "lie" was just added to the bonus list but is also the first line of the board. The board is
    // matched first, so the line is filled and the counter stays at 1.
    session.Swipe("LIE");
    EXPECT_TRUE(board().lines[0]->isShown);
    EXPECT_EQ(Prefs::extraProgress(), 1);

    // Remembered on restart, also for a replay of the level.
    Prefs::unlockedLevel(9);
    // With level 9 unlocked, level 7 is now a replay. ELF is still known from the first visit and
    // adds nothing, while FIE is new and takes the total to 2.
    session.Open(0, 0, 7);
    session.Swipe("ELF");
    EXPECT_EQ(Prefs::extraProgress(), 1);
    session.Swipe("FIE");
    EXPECT_EQ(Prefs::GetExtraWords(0, 0, 7), (Lines{"ELF", "FIE"}));
    EXPECT_EQ(Prefs::totalExtraAdded(), 2);
}

TEST_F(StarsTest, TheBonusDialogShowsTheCounterAndClaimsCreditStars) {
    session.Open(0, 0, 7);
    ExtraWordDialog* d = OpenBonusDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->progressText->text, "0/5");
    EXPECT_FALSE(d->claimButton->activeSelf());
    d->Close();
    h().Run(0.4);

    // Set while the dialog is closed, so that the next opening picks the values up.
    Prefs::extraProgress(5);
    Prefs::totalExtraAdded(5);
    d = OpenBonusDialog();
    EXPECT_EQ(d->progressText->text, "5/5");
    ASSERT_TRUE(d->claimButton->activeSelf());
    // The claim uses up the target, 5 - 5 = 0, and pays 2 stars, 20 + 2 = 22. The target stays at
    // 5, because the total is only 5 words.
    h().Tap(d->claimButton->WorldPosition().xy());
    EXPECT_EQ(d->progressText->text, "0/5");
    EXPECT_FALSE(d->claimButton->activeSelf());
    EXPECT_EQ(d->claimQuantity, 2);
    EXPECT_EQ(CurrencyController::GetBalance(), 22);
    EXPECT_EQ(Prefs::extraProgress(), 0);
    EXPECT_EQ(Prefs::extraTarget(), 5);
    // The two stars set off one after the other: one is flying after two frames, and the second
    // joins it 0.1 s later.
    h().Step(2);
    EXPECT_EQ(Flying(), 1);
    h().Run(0.1);
    EXPECT_EQ(Flying(), 2);
    // Closing in the middle of the flight must not take the stars with it; both still have to
    // land, and the label has to show the new balance.
    d->Close();  // the burst belongs to the screen
    h().Run(1.0);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(Balance(), "22");
}

TEST_F(StarsTest, TheFirstClaimAfterElevenBonusWordsRaisesTheTargetToTen) {
    Prefs::extraProgress(7);
    Prefs::totalExtraAdded(12);
    session.Open(0, 0, 7);
    ExtraWordDialog* d = OpenBonusDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->progressText->text, "7/5");
    d->Claim();
    // The claim is settled at the old target, 7 - 5 = 2, and only then does the target rise to 10.
    EXPECT_EQ(d->progressText->text, "2/10");
    EXPECT_FALSE(d->claimButton->activeSelf());
    EXPECT_EQ(Prefs::extraTarget(), 10);
    EXPECT_EQ(Prefs::extraProgress(), 2);
    EXPECT_EQ(CurrencyController::GetBalance(), 22);
    d->Claim();  // below the target: nothing
    EXPECT_EQ(CurrencyController::GetBalance(), 22);
    Prefs::extraProgress(10);
    // The open dialog keeps a progress object of its own, so it is set along with the preference.
    d->extraProgress->current(10);
    d->Claim();
    // A claim at the target of 10 pays 4 stars instead of 2, which gives 22 + 4 = 26.
    EXPECT_EQ(d->claimQuantity, 4);
    EXPECT_EQ(CurrencyController::GetBalance(), 26);
}

TEST_F(StarsTest, ARewardFlightSendsFiveStarsOneAfterAnother) {
    session.Open(0, 0, 0);
    StarPool* pool = MainController::instance->starPool;
    MainController::instance->StarAnim({540, 300, 0});
    h().Step();
    engine::Node* target = h().root()->Find("RubyBalance");
    // Counts stars that are still active within one unit of the balance display, meaning those
    // that reached it but were not returned to the pool.
    auto arrived = [&] {
        int n = 0;
        for (auto& c : pool->node()->children())
            n += c->activeSelf() &&
                 engine::Distance(c->WorldPosition().xy(), target->WorldPosition().xy()) < 1;
        return n;
    };
    h().Run(1.0);
    EXPECT_EQ(pool->Idle(), 1u);  // the first has landed and gone back
    // After 1.8 s in all, the five stars must be idle again with none left lying on the target.
    h().Run(0.8);
    EXPECT_EQ(pool->Idle(), 5u);
    EXPECT_EQ(arrived(), 0);
}

}  // namespace
