// The game run as the program runs it: the app's own wiring (GameWiring,
// as App::Run installs it) over the booted client on the desktop plug-in.
// Every platform hook is installed, and the buttons that need one do what
// their label says: the social page (a QR code in TV mode), sharing, the
// settings' how-to-play, an offered full package; Back on the ad cards.
#include <gtest/gtest.h>

#include <string>

#include "app/GameWiring.h"
#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/login/TarnPassLogin.h"
#include "client/native/NativeModule.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/level/ConfigController.h"
#include "game/play/GameSounds.h"
#include "game/screens/HomeController.h"
#include "game/screens/ScreenFader.h"
#include "game/screens/SocialRegion.h"
#include "game/startmenu/ModMenu.h"
#include "online/update/UpdateManager.h"
#include "platform/desktop/DesktopPlatform.h"
#include "services/ads/AdController.h"
#include "services/audio/AdSilence.h"
#include "services/audio/SettingsDialog.h"
#include "services/dialogs/Dialog.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/RateDialog.h"
#include "services/dialogs/YesNoDialog.h"
#include "services/notify/NotificationController.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "tests/screens/ScreenFlow.h"
#include "ui/tips/QRCodeDialog.h"

namespace {

using VelaPlugin::Client;
using VelaPlugin::Desktop::DesktopOverlays;
using VelaPlugin::Update::UpdateManager;

struct AppWiringTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};

    void SetUp() override {
        engine::Log::SetStderr(false);
        flow.Boot();
        app::GameWiring::Install(flow.engine());
        ASSERT_TRUE(flow.WaitForHome());
    }
    void TearDown() override {
        app::GameWiring::Uninstall();
        AdSilence::Reset();
        engine::Log::SetStderr(true);
    }
    VelaPlugin::Desktop::DesktopPlugin& plugin() { return flow.platform()->Plugin(); }
    std::string LastArg(const std::string& method, size_t i) {
        auto calls = plugin().CallsOf(method);
        return calls.empty() ? "" : std::get<std::string>(calls.back().args.at(i));
    }
    bool Showing(DialogType t) {
        return DialogController::instance && DialogController::instance->IsDialogShowing(t);
    }
};

TEST_F(AppWiringTest, EveryPlatformHookIsInstalled) {
    EXPECT_TRUE(SocialRegion::openPage);
    EXPECT_TRUE(UpdateManager::UrlOpener);
    EXPECT_TRUE(VelaPlugin::NativeModule::QRCodeOpener);
    EXPECT_TRUE(SettingsDialog::framework);
    EXPECT_TRUE(Dialog::clickSound);
    EXPECT_TRUE(RateDialog::onRate);
    EXPECT_TRUE(GameSounds::player);
    // The hooks the layers below call up through: the end of the first run,
    // the login's main stack (the start screen's) and the letters of the
    // return notifications, read from the level records (0-0-0: net, ten).
    EXPECT_TRUE(Client::EndFirstRun);
    ASSERT_NE(UI::ModMenu::Ins, nullptr);
    EXPECT_EQ(VelaPlugin::TarnPassLogin::Stack(), UI::ModMenu::Ins);
    ASSERT_TRUE(NotificationController::answerLetter);
    EXPECT_EQ(NotificationController::answerLetter(0, 0, 0, 0, 1), "E");
    EXPECT_EQ(NotificationController::answerLetter(0, 0, 0, 1, 2), "N");
    EXPECT_EQ(NotificationController::answerLetter(0, 0, 0, 2, 0), std::nullopt);
    EXPECT_EQ(NotificationController::answerLetter(0, 0, 0, 0, 3), std::nullopt);
}

TEST_F(AppWiringTest, TheSocialButtonOpensTheConfiguredPage) {
    const std::string id = ConfigController::Config().facebookPageID;
    ASSERT_FALSE(id.empty());
    flow.Tap("SocialButton");
    EXPECT_EQ(LastArg("openWebView", 0), "https://www.facebook.com/" + id);
    EXPECT_EQ(CPrefs::GetInt("like_page_" + id), 1);

    // In TV mode the page is a QR code on the start screen's stack.
    Client::Ins->Config->TVMode = true;
    const size_t opened = plugin().CallsOf("openWebView").size();
    flow.Tap("SocialButton");
    flow.harness().Step();
    EXPECT_EQ(plugin().CallsOf("openWebView").size(), opened);
    ASSERT_NE(QRCodeDialog::Ins, nullptr);
    EXPECT_EQ(QRCodeDialog::Ins->Text(), "https://www.facebook.com/" + id);
}

TEST_F(AppWiringTest, TheShareButtonSharesTheTextAndTheLink) {
    Client::Ins->Config->shareUrlStr = "https://example.org/wordconnect";
    engine::LogCapture log;
    flow.Tap("ShareButton");
    ASSERT_EQ(plugin().CallsOf("share").size(), 1u);
    EXPECT_EQ(LastArg("share", 0), "This game is awesome, let's play together\uFF01\uFF01");
    EXPECT_EQ(LastArg("share", 1), "");
    EXPECT_EQ(LastArg("share", 2), "https://example.org/wordconnect");
    EXPECT_TRUE(log.Contains("shareUrl:https://example.org/wordconnect"));
}

TEST_F(AppWiringTest, HowToPlayInTheSettingsOpensTheHelpOverThem) {
    DialogController::instance->ShowDialog(DialogType::Settings);
    flow.harness().Run(0.5);
    ASSERT_TRUE(Showing(DialogType::Settings));
    flow.Tap(DialogController::instance->current->node()->Find("Card/How to playButton"));
    flow.harness().Run(0.5);
    ASSERT_TRUE(Showing(DialogType::HowtoPlay));
    // Back closes the help only; the settings come back, then Back closes them.
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_TRUE(Showing(DialogType::Settings));
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    EXPECT_EQ(flow.screen(), Scenes::kHome);
}

TEST_F(AppWiringTest, AnOfferedFullPackageOpensItsPage) {
    UpdateManager::UrlOpener("https://example.org/full.apk");
    EXPECT_EQ(LastArg("openWebView", 0), "https://example.org/full.apk");
}

// Back on an ad card closes the card and nothing else: a video closed early
// pays nothing, the home screen does not ask to quit underneath.
TEST_F(AppWiringTest, BackClosesTheAdCardOnly) {
    DesktopOverlays& cards = plugin().Overlay();
    const int stars = CurrencyController::GetBalance();
    flow.Tap("FreeStarsButton");
    flow.harness().Run(1);
    ASSERT_EQ(cards.Showing(), DesktopOverlays::Kind::Video);
    EXPECT_TRUE(AdSilence::Active());
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_FALSE(cards.IsShowing());
    EXPECT_FALSE(AdSilence::Active());
    EXPECT_EQ(CurrencyController::GetBalance(), stars);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    EXPECT_FALSE(flow.engine().quitRequested());
    // The back key is the game's again.
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_TRUE(Showing(DialogType::QuitGame));
}

// Back on the home screen asks first; its Yes ends the app through the
// plug-in's quit (the desktop one then asks the engine to quit), never by
// quitting the engine behind the plug-in's back.
TEST_F(AppWiringTest, QuittingFromTheHomeScreenGoesThroughThePlugin) {
    flow.harness().Back();
    flow.harness().Run(0.5);
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    EXPECT_TRUE(plugin().CallsOf("quit").empty());
    EXPECT_FALSE(flow.engine().quitRequested());
    auto* quit = dynamic_cast<YesNoDialog*>(DialogController::instance->current);
    ASSERT_NE(quit, nullptr);
    quit->OnYesClick();
    EXPECT_EQ(plugin().CallsOf("quit").size(), 1u);
    EXPECT_TRUE(flow.engine().quitRequested());
}

TEST_F(AppWiringTest, BackOnAnAdCardOverThePlayScreenOpensNoPause) {
    GameState::currentLevel = 1;  // no help dialog on entry
    CUtils::LoadScene(Scenes::kPlay, false);
    flow.harness().Run(1);
    ASSERT_EQ(flow.screen(), Scenes::kPlay);
    ASSERT_FALSE(DialogController::instance->IsDialogShowing());
    bool paid = false;
    AdController::ShowRewardedVideo("shopDialog_star", [&paid] { paid = true; });
    flow.harness().Run(0.5);
    ASSERT_EQ(plugin().Overlay().Showing(), DesktopOverlays::Kind::Video);
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_FALSE(plugin().Overlay().IsShowing());
    EXPECT_FALSE(paid);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    flow.harness().Back();
    EXPECT_TRUE(Showing(DialogType::Pause));
}

}  // namespace
