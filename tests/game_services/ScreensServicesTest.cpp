// The services as the screens use them: the play screen's ad events and
// video button, the home screen's free-stars button, banner, shop entry
// and star flight, the rate dialog's review call and GameServices::Install.

#include "engine/Button.h"
#include "engine/Engine.h"
#include "game/board/WordRegion.h"
#include "game/play/HeaderSmall.h"
#include "game/play/MainController.h"
#include "game/play/PlayScreen.h"
#include "game/screens/HomeController.h"
#include "game/screens/HomeScreen.h"
#include "game/screens/ScreenDialogs.h"
#include "services/GameServices.h"
#include "services/ads/AdController.h"
#include "services/ads/RewardedButton.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/DialogTemplates.h"
#include "services/dialogs/RateDialog.h"
#include "services/notify/NotificationController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/shop/ShopDialog.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/StarPool.h"
#include "tests/game_services/ServicesTestSupport.h"

namespace {

constexpr const char* kVideo = "showVideoAds";

// Counts the pool's active children. Landed stars are switched off, so zero means that no flight
// is under way.
int Flying(StarPool* pool) {
    int n = 0;
    for (auto& c : pool->node()->children())
        n += c->activeSelf();
    return n;
}

class PlayServicesTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Boot();
        // The policy has to be listening before a play screen is built, since it learns about
        // levels only from the events broadcast when one starts.
        ads = Node("Ads")->AddComponent<AdController>();
        harness.Step();
    }
    void OpenPlay(int world, int subWorld, int level) {
        // The level to play is chosen through GameState, so it must be set before Build. The frame
        // after it runs the screen's Start.
        GameState::currentWorld = world;
        GameState::currentSubWorld = subWorld;
        GameState::currentLevel = level;
        screen = Node("PlayScreen");
        screen->StretchToParent();
        PlayScreen::Build(harness.engine(), screen);
        harness.Step();
    }
    AdController* ads = nullptr;
    engine::Node* screen = nullptr;
};

TEST_F(PlayServicesTest, ThePlayScreenTellsTheAdsPolicyWhenALevelStartsAndEnds) {
    // A player past the ad-free levels, the gap between ads lifted.
    Prefs::unlockedSubWorld(1);
    ads->levelsBetweenAds = 0;
    OpenPlay(0, 1, 2);
    EXPECT_TRUE(ads->isInGame);
    // Opening the level restarted the countdown at the in-game interval, and the same frame
    // already took its share. The expected value repeats that float subtraction, so an exact
    // comparison holds.
    EXPECT_EQ(ads->_timer,
              ads->inGameAdInterval - static_cast<float>(testing_support::Harness::kFrame));
    ASSERT_EQ(Count("showInterAds"), 1);  // level 2 of world 0: the pre-level ad
    EXPECT_EQ(Placement("showInterAds"), "StartLevel");
    // Destroying the screen is what ends the level for the ads policy; no other call is needed.
    Drop(screen);
    EXPECT_FALSE(ads->isInGame);
}

TEST_F(PlayServicesTest, TheFirstLevelsGetNoPreLevelAd) {
    // Level index 1 is the second level, below the pre-level rule's third, and a new player is
    // still within the ad-free levels. The in-game state must change even though no ad is asked
    // for.
    OpenPlay(0, 0, 1);
    EXPECT_TRUE(ads->isInGame);
    EXPECT_EQ(Count("showInterAds"), 0);
}

TEST_F(PlayServicesTest, TheVideoButtonPaysTenStarsAndFliesFive) {
    // World 1 has no pre-level interstitial, so the only ad request in this test is the video.
    OpenPlay(1, 0, 0);
    int before = CurrencyController::GetBalance();
    auto* button = screen->Find("VideoButton")->GetComponent<engine::Button>();
    ASSERT_EQ(MainController::instance->videoButton, button);
    button->Click();
    ASSERT_EQ(Count(kVideo), 1);
    EXPECT_EQ(Placement(kVideo), "shopDialog_star");
    Start(kVideo);
    Finish(kVideo, R"({"Status":true})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    StarPool* pool = MainController::instance->starPool;
    // All five are active at once, including those still waiting for their turn to leave.
    EXPECT_EQ(Flying(pool), 5);
    // At 1.75 s only the star due to land at 0.8 + 1 = 1.8 s is left; the next 0.1 s brings it in.
    harness.Run(1.75);  // the last leaves at 0.8 s and flies 1 s
    EXPECT_EQ(Flying(pool), 1);
    harness.Run(0.1);
    EXPECT_EQ(Flying(pool), 0);
}

TEST_F(PlayServicesTest, AVideoWithAFalseStatusPaysNothing) {
    OpenPlay(1, 0, 0);
    int before = CurrencyController::GetBalance();
    screen->Find("VideoButton")->GetComponent<engine::Button>()->Click();
    // Answered without a Start before it: the payment depends on the status in the closing answer
    // alone.
    Finish(kVideo, R"({"Status":false})");
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_EQ(Flying(MainController::instance->starPool), 0);
}

TEST_F(PlayServicesTest, ADisabledControllerIgnoresTheVideoButton) {
    OpenPlay(1, 0, 0);
    // The button itself still takes the click, so it is the controller that must refuse, and it
    // must do so before a video is requested.
    MainController::instance->SetEnabled(false);
    screen->Find("VideoButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Count(kVideo), 0);
}

TEST_F(PlayServicesTest, AHintWithoutStarsOpensTheShop) {
    OpenPlay(1, 0, 0);
    // Emptied only after the screen is up, so the hint finds nothing to pay with. The tip comes
    // first and the shop follows after kShopDelay; the extra 0.05 s makes sure the delay has run
    // out.
    CurrencyController::SetBalance(0);
    screen->Find("HintButton")->GetComponent<engine::Button>()->Click();
    harness.Run(WordRegion::kShopDelay + 0.05);  // after the tip
    ASSERT_NE(DialogController::instance, nullptr);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Shop));
}

TEST_F(PlayServicesTest, TheHeaderVideoButtonPaysTenStarsAndFliesFour) {
    engine::Node* bar = Node("Screen");
    bar->StretchToParent();
    // The header stands on its own here, without a play screen, so it has to find its video
    // request, its payment and its star pool by itself.
    HeaderSmall* header = HeaderSmall::Build(bar);
    harness.Step();
    int before = CurrencyController::GetBalance();
    header->videoButton->Click();
    ASSERT_EQ(Count(kVideo), 1);
    EXPECT_EQ(Placement(kVideo), "shopDialog_star");
    Start(kVideo);
    Finish(kVideo, R"({"Status":true})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    // One star fewer than the play screen's own button sends, and a shorter flight: the last star
    // lands at 0.6 + 0.3 = 0.9 s, between the two checks at 0.85 s and 0.95 s.
    EXPECT_EQ(Flying(header->starPool), 4);
    harness.Run(0.85);  // the last leaves at 0.6 s and flies 0.3 s
    EXPECT_EQ(Flying(header->starPool), 1);
    harness.Run(0.1);
    EXPECT_EQ(Flying(header->starPool), 0);

    // The same button works a second time, and the refused video adds nothing: the balance stays
    // at 10 above the start, not 20.
    header->videoButton->Click();
    Finish(kVideo, R"({"Status":false})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    EXPECT_EQ(Flying(header->starPool), 0);
}

// ---------------------------------------------------------------------------

class HomeServicesTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The client has to exist before the screen's first frame, because that is when the banner
        // is asked for.
        Boot();
        screen = Node("HomeScreen");
        screen->StretchToParent();
        HomeScreen::Build(harness.engine(), screen);
        home = screen->Find("HomeController")->GetComponent<HomeController>();
        harness.Step();
    }
    engine::Node* screen = nullptr;
    HomeController* home = nullptr;
};

TEST_F(HomeServicesTest, TheFreeStarsButtonPaysAndFliesFourStarsToTheBalance) {
    int before = CurrencyController::GetBalance();
    auto* button = screen->Find("FreeStarsButton")->GetComponent<RewardedButton>();
    ASSERT_NE(button, nullptr);
    // The payment and the flight take separate ways: the button credits the stars and broadcasts
    // HomeStarFly, and the home controller answers that event with the flight.
    button->Click();
    EXPECT_EQ(Placement(kVideo), "hallBoard_freeDiamond");
    Finish(kVideo, R"({"Status":true})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    ASSERT_NE(home->starPool, nullptr);
    EXPECT_EQ(Flying(home->starPool), 4);
    // The stars must end at the balance shown in the top bar, the number they add to.
    EXPECT_EQ(home->starEndPos, screen->Find("StarBalance"));
    harness.Run(0.85);  // the last leaves at 0.6 s and lands at 0.9 s
    EXPECT_EQ(Flying(home->starPool), 1);
    harness.Run(0.1);
    EXPECT_EQ(Flying(home->starPool), 0);
}

TEST_F(HomeServicesTest, TheStarFlightFollowsTheEventOnlyWhileTheScreenShows) {
    EventCenter::Broadcast<engine::Vec3>(EventDefine::HomeStarFly, engine::Vec3{100, 100, 0});
    EXPECT_EQ(Flying(home->starPool), 4);
    // Lets the first four land, the last at 0.9 s. Otherwise stars still in the air would be
    // counted after the second event.
    harness.Run(1);
    home->SetEnabled(false);
    EventCenter::Broadcast<engine::Vec3>(EventDefine::HomeStarFly, engine::Vec3{100, 100, 0});
    EXPECT_EQ(Flying(home->starPool), 0);
}

TEST_F(HomeServicesTest, TheHomeScreenAsksForTheBannerAndHidesItWhenItGoes) {
    // One request from the single frame run in SetUp. The banner is tied to the screen's life, so
    // dropping the screen must hide it.
    EXPECT_EQ(Count("showBannerAds"), 1);
    Drop(screen);
    EXPECT_EQ(Count("hideBannerAds"), 1);
}

TEST_F(HomeServicesTest, TheTopBarOpensTheShopAndTheSettings) {
    const std::pair<const char*, DialogType> buttons[] = {
        {"StarBalance/ShopButton", DialogType::Shop},
        {"SettingsButton", DialogType::Settings},
    };
    // The shop is not closed between the two clicks, so the settings must also open while another
    // dialog is up.
    for (const auto& [path, type] : buttons) {
        SCOPED_TRACE(path);
        screen->Find(path)->GetComponent<engine::Button>()->Click();
        ASSERT_NE(DialogController::instance, nullptr);
        EXPECT_TRUE(DialogController::instance->IsDialogShowing(type));
    }
}

// ---------------------------------------------------------------------------

class GameServicesTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // A static hook that GameServices::Install fills. It is cleared before and after each test
        // so that one test's hook cannot answer for another. No client is booted here; a test that
        // needs one calls Boot itself.
        RateDialog::onRate = nullptr;
    }
    void TearDown() override {
        // The services hang under the persistent root, which scene changes leave alone, so they
        // have to be destroyed by hand, and before the base fixture takes the harness down.
        if (engine::Node* n = GameServices::Find(harness.engine())) harness.engine().Destroy(n);
        RateDialog::onRate = nullptr;
        ServicesFixture::TearDown();
    }
};

TEST_F(GameServicesTest, InstallMakesTheServicesOnceOnAnObjectThatSurvivesScenes) {
    engine::Node* n = GameServices::Install(harness.engine());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent(), harness.engine().persistentRoot());
    EXPECT_NE(n->GetComponent<AdController>(), nullptr);
    EXPECT_NE(n->GetComponent<NotificationController>(), nullptr);
    // A second Install must return the existing object. A second set of services would listen to
    // the same events and so ask for ads and schedule notifications twice.
    EXPECT_EQ(GameServices::Install(harness.engine()), n);
    EXPECT_EQ(harness.engine().persistentRoot()->ChildCount(), 1u);
}

// The menu screens' dialog stacks (home, world map, level select) carry
// the shop, as the play screen's does.
TEST_F(GameServicesTest, EveryScreenDialogStackHasTheShop) {
    DialogController* dialogs = ScreenDialogs::Install(Node("Screen"));
    dialogs->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
    // The cast gives null both for no dialog and for one of another type, so this one check covers
    // a missing shop and a wrong one.
    EXPECT_NE(dynamic_cast<ShopDialog*>(dialogs->current), nullptr);
}

TEST_F(GameServicesTest, RatingOpensTheStoreReview) {
    Boot();
    GameServices::Install(harness.engine());
    auto* dialogs = Node("Dialogs")->AddComponent<DialogController>();
    DialogTemplates::InstallGeneral(*dialogs);
    dialogs->ShowDialog(DialogType::RateGame, DialogShow::REPLACE_CURRENT);
    auto* rate = dynamic_cast<RateDialog*>(dialogs->current);
    ASSERT_NE(rate, nullptr);
    harness.Run(0.5);
    // The dialog knows nothing of the store: it calls the onRate hook, which passes the request to
    // the client as a plug-in call without arguments.
    rate->OnYesClick();
    EXPECT_EQ(Count("review"), 1);
    ASSERT_NE(plugin().Last("review"), nullptr);
    EXPECT_TRUE(plugin().Last("review")->args.empty());
}

TEST_F(GameServicesTest, RatingWithoutAClientDoesNothing) {
    GameServices::Install(harness.engine());
    // Asserted first, because calling an unset hook would bring down the whole test run. The hook
    // is then called directly, with no client booted, and must return without a request.
    ASSERT_TRUE(RateDialog::onRate);
    RateDialog::onRate();
    EXPECT_EQ(Count("review"), 0);
}

}  // namespace
