// The generic buttons of the screens: the replay button with and without
// its yes/no confirmation, the navigation button's back key, and the
// social button's page link and visit record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/level/ConfigController.h"
#include "game/screens/ButtonGotoScene.h"
#include "game/screens/ButtonReplay.h"
#include "game/screens/ScreenFader.h"
#include "game/screens/SocialRegion.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/YesNoDialog.h"
#include "services/prefs/CPrefs.h"
#include "tests/screens/ScreenFlow.h"

namespace {

// These tests drive real screens through a ScreenFlow harness: open a screen, click or tap a
// button, advance the simulated time, then read the result from the current screen, the open
// dialogs or the stored preferences. Nothing moves between harness calls, so each check follows a
// Step or a Run long enough for the change it expects. The constant covers two fader periods plus
// a 0.1 s margin, for actions that change the screen through the fader.
constexpr double kChange = 2 * ScreenFader::kSeconds + 0.1;

struct ButtonsTest : ::testing::Test {
    // Declared before the flow, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};

    // The hook is static and a test may leave in it a lambda that refers to its own locals, so it
    // must not outlive that test.
    void TearDown() override { SocialRegion::openPage = nullptr; }
    // A marker that a fresh build of the screen does not have.
    void Mark() { flow.harness().root()->AddChild("Marker"); }
    // Means something only after Mark() has run on the opened screen; without the marker it is
    // true from the start.
    bool Reloaded() { return flow.harness().root()->Find("Marker") == nullptr; }
};

TEST_F(ButtonsTest, ReplayAsksFirstInAStackedYesNoDialog) {
    flow.Open(2);
    DialogController* dialogs = DialogController::instance;
    dialogs->ShowDialog(DialogType::Ok, DialogShow::REPLACE_CURRENT);
    flow.harness().Run(0.3);
    // Kept so that the test can later check this dialog is hidden, not closed, under the question.
    Dialog* below = dialogs->current;
    ASSERT_NE(below, nullptr);
    Mark();

    auto* replay = flow.harness().root()->AddChild("Replay")->AddComponent<ButtonReplay>();
    replay->Click();
    flow.harness().Step();
    auto* ask = dynamic_cast<YesNoDialog*>(dialogs->current);
    ASSERT_NE(ask, nullptr);
    ASSERT_EQ(dialogs->dialogs.size(), 2u);  // stacked over the open one
    EXPECT_FALSE(below->node()->activeSelf());
    ASSERT_NE(ask->message, nullptr);
    EXPECT_EQ(ask->message->text, "Do you want to replay the game ?");
    if (ask->title) {
        EXPECT_EQ(ask->title->text, "");
    }
    EXPECT_FALSE(ask->onNoClick);

    ask->OnYesClick();
    flow.harness().Run(kChange);
    EXPECT_TRUE(Reloaded());
    // The number alone would also be 2 had nothing happened; the missing marker is what proves the
    // reload.
    EXPECT_EQ(flow.screen(), 2);
}

TEST_F(ButtonsTest, ReplayWithoutConfirmationReloadsAtOnce) {
    flow.Open(1);
    Mark();
    auto* replay = flow.harness().root()->AddChild("Replay")->AddComponent<ButtonReplay>();
    replay->showConfirmDialog = false;
    // With no fade to wait for, a single Step is enough below instead of kChange.
    replay->useScreenFader = false;
    replay->Click();
    flow.harness().Step();
    EXPECT_TRUE(Reloaded());
    EXPECT_EQ(flow.screen(), 1);
}

TEST_F(ButtonsTest, TheBackKeyOfANavigationButtonWaitsForOpenDialogs) {
    flow.Open(1);  // the world map's back button leads home
    DialogController::instance->ShowDialog(DialogType::Ok, DialogShow::REPLACE_CURRENT);
    flow.harness().Run(0.3);
    flow.harness().Back();  // closes the dialog only
    // Runs a full screen change so that a Back wrongly passed on to the button would show up as a
    // different screen.
    flow.harness().Run(kChange);
    EXPECT_EQ(flow.screen(), 1);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    flow.harness().Back();
    flow.harness().Run(kChange);
    EXPECT_EQ(flow.screen(), Scenes::kHome);
}

TEST_F(ButtonsTest, TheSocialButtonOpensThePageAndRemembersTheVisit) {
    std::vector<std::string> opened;
    bool opens = true;
    // Captures by reference, so flipping `opens` later changes the result of the next tap.
    SocialRegion::openPage = [&](const std::string& url) {
        opened.push_back(url);
        return opens;
    };
    flow.Open(Scenes::kHome);
    const std::string id = ConfigController::Config().facebookPageID;
    // A page that does not open is not recorded as visited.
    opens = false;
    flow.Tap("SocialButton");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(CPrefs::GetInt("like_page_" + id), 0);
    opens = true;
    flow.Tap("SocialButton");
    // The second call shows that a failed opening does not block another try.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://www.facebook.com/" + id);
    EXPECT_EQ(CPrefs::GetInt("like_page_" + id), 1);
    EXPECT_EQ(flow.screen(), Scenes::kHome);
    // Without the app's page opener the button records nothing.
    SocialRegion::openPage = nullptr;
    // Clears the 1 left by the successful visit, or the last check could not tell whether this tap
    // wrote it.
    CPrefs::SetInt("like_page_" + id, 0);
    flow.Tap("SocialButton");
    EXPECT_EQ(CPrefs::GetInt("like_page_" + id), 0);
}

TEST_F(ButtonsTest, TheSocialPanelSlidesInAndFlagsItsShowing) {
    flow.Open(3);
    engine::Node* region = flow.harness().root()->AddChild("SocialRegion");
    region->StretchToParent();
    engine::Node* panel = region->AddChild("Panel");
    panel->SetAnchors({1, 0}, {1, 1});
    panel->SetSize({600, 1920});
    // The panel is 600 wide and anchored to the right edge; sliding in takes x from 300 to -300,
    // one full width, and Hide brings it back.
    panel->SetAnchoredPosition({300, 0});
    auto* social = region->AddComponent<SocialRegion>();
    social->panel = panel;
    ASSERT_EQ(SocialRegion::instance, social);

    social->Show();
    // The flag changes at the call itself, before the slide has run.
    EXPECT_TRUE(social->isShowing);
    flow.harness().Run(SocialRegion::kSlideSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, -300.f);
    social->Hide();
    EXPECT_FALSE(social->isShowing);
    flow.harness().Run(SocialRegion::kSlideSeconds + 0.05);
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 300.f);
}

}  // namespace
