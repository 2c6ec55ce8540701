// The dialog stack: show options, closing with and without animation,
// listeners, the back key and the general templates.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/DialogTemplates.h"
#include "services/dialogs/OkDialog.h"
#include "services/dialogs/PauseDialog.h"
#include "services/dialogs/RewardedVideoDialog.h"
#include "services/dialogs/YesNoDialog.h"
#include "tests/support/Harness.h"

using testing_support::Harness;

namespace {

// Fixture with one controller on a node named "Dialogs". The counters record its opened and closed
// events, and the dialogs it shows appear as children of that node.
struct DialogTest : ::testing::Test {
    Harness h;
    DialogController* c = nullptr;
    int opened = 0, closed = 0;

    void SetUp() override {
        engine::Node* n = h.engine().CreateNode("Dialogs");
        n->StretchToParent();
        c = n->AddComponent<DialogController>();
        DialogTemplates::InstallGeneral(*c);
        c->onDialogsOpened.Add([this] { ++opened; });
        c->onDialogsClosed.Add([this] { ++closed; });
    }
    // Long enough for every show or hide clip to finish.
    void Settle() { h.Run(0.5); }
    // Counts nodes, not stack entries. A closed dialog leaves c->dialogs at once, but its node
    // lives until the hide clip is over, so the two numbers can differ.
    size_t LiveDialogs() { return h.engine().root()->Find("Dialogs")->ChildCount(); }
};

TEST_F(DialogTest, ReplaceCurrentOnAnEmptyStackThenClose) {
    c->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(c->dialogs.size(), 1u);
    Dialog* pause = c->current;
    EXPECT_TRUE(c->IsDialogShowing(DialogType::Pause));
    EXPECT_TRUE(pause->IsShowing());
    Settle();
    EXPECT_TRUE(pause->IsIdle());
    c->CloseDialog(DialogType::Ok);  // another type: nothing happens
    EXPECT_TRUE(c->IsDialogShowing());
    c->CloseCurrentDialog();
    // The closed event comes with the call itself and does not wait for the hide clip.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(c->dialogs.empty());
    EXPECT_FALSE(c->IsDialogShowing());
    EXPECT_EQ(LiveDialogs(), 1u);  // still playing its hide clip
    Settle();
    EXPECT_EQ(LiveDialogs(), 0u);
}

TEST_F(DialogTest, StackHidesAndClosingBringsTheOldOneBack) {
    c->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    Dialog* pause = c->current;
    Settle();
    c->ShowDialog(DialogType::Ok, DialogShow::STACK);
    Dialog* ok = c->current;
    // Stacking deactivates the dialog underneath but keeps it in the stack, so it can come back.
    EXPECT_FALSE(pause->node()->activeSelf());
    EXPECT_EQ(c->dialogs.size(), 2u);
    Settle();
    ok->Close();
    // Were this second call to act, it could take the pause dialog off the stack as well.
    ok->Close();  // a second close does nothing
    EXPECT_EQ(c->current, pause);
    EXPECT_TRUE(pause->node()->activeSelf());
    EXPECT_TRUE(pause->IsShowing());
    EXPECT_EQ(pause->anim->currentState(), "Show");  // plays its show clip again
    // Closed stays at 0 because the stack never became empty. Opened reaches 3: pause, ok, and
    // pause again when it is brought back.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(opened, 3);
}

TEST_F(DialogTest, DontShowIfOthersShowingDropsTheNewDialog) {
    c->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    Dialog* pause = c->current;
    // No mode is passed, so this tests the default one, which gives way to a dialog already on
    // show.
    c->ShowDialog(DialogType::Ok);
    EXPECT_EQ(c->current, pause);
    EXPECT_EQ(c->dialogs.size(), 1u);
    // Destruction takes effect at the end of a frame, so one step is needed before counting.
    h.Step();
    EXPECT_EQ(LiveDialogs(), 1u);  // the unseen one was destroyed
}

TEST_F(DialogTest, ReplaceCurrentClosesFirstSoListenersSeeCloseThenOpen) {
    c->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
    Settle();
    c->ShowDialog(DialogType::HowtoPlay, DialogShow::REPLACE_CURRENT);
    // A closed count of 1 shows that the old dialog went first. Had the new one been stacked
    // before that, the stack would not have been empty and the count would be 0, as in the
    // stacking test.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(c->dialogs.size(), 1u);
    EXPECT_TRUE(c->IsDialogShowing(DialogType::HowtoPlay));
}

TEST_F(DialogTest, ClosingDuringTheShowClipIsImmediate) {
    c->ShowDialog(DialogType::Ok, DialogShow::REPLACE_CURRENT);
    // There is deliberately no Settle before this, unlike in the first test, where the idle dialog
    // plays its hide clip.
    c->current->Close();  // still in "Show": no hide clip, destroyed at frame end
    h.Step();
    EXPECT_EQ(LiveDialogs(), 0u);
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, BackKeyClosesDialogsThatAllowIt) {
    c->ShowDialog(DialogType::Ok, DialogShow::REPLACE_CURRENT);
    // Lets the show clip finish, so the key meets an idle dialog and not one in the middle of its
    // animation.
    Settle();
    h.Back();
    EXPECT_FALSE(c->IsDialogShowing());
}

TEST_F(DialogTest, YesNoAndOkRunTheirCallbacksAndTextsAreFilled) {
    int yes = 0, no = 0, ok = 0;
    c->ShowYesNoDialog(
        "Replay?", "Start this level again?", [&] { ++yes; }, [&] { ++no; });
    // The cast also checks that the template for this type builds the right class. The ASSERT
    // stops the test before a null pointer is used.
    auto* yn = dynamic_cast<YesNoDialog*>(c->current);
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(yn->title->text, "Replay?");
    EXPECT_EQ(yn->message->text, "Start this level again?");
    Settle();
    // Calls the handler directly; the OK dialog below covers the way through real input.
    yn->OnYesClick();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    Settle();
    c->ShowOkDialog("Done", "All set", [&] { ++ok; });
    Settle();
    // Tap the OK button through the real input path.
    h.Tap({540, 960 - 210});
    // A single tap must both run the callback and close the dialog.
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(c->IsDialogShowing());
}

TEST_F(DialogTest, RewardedVideoFormatsItsAmount) {
    c->ShowDialog(DialogType::RewardedVideo, DialogShow::REPLACE_CURRENT);
    auto* d = dynamic_cast<RewardedVideoDialog*>(c->current);
    ASSERT_NE(d, nullptr);
    // One call fills both labels, the bare number and the sentence around it.
    d->SetAmount(10);
    EXPECT_EQ(d->amountText->text, "10");
    EXPECT_EQ(d->messageText->text, "You earned 10 stars!");
}

}  // namespace
