// The ads policy: the paced interstitials (60 s outside the play screen,
// 90 s on it, paused by a held touch and by a running ad), the pre-level
// interstitial rule, a purchase removing ads, the sound switch around ads,
// and the banner and free-stars components.

#include "client/config/ClientConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/level/GameStaticData.h"
#include "game/play/CurrencyController.h"
#include "services/ads/AdController.h"
#include "services/ads/RewardedButton.h"
#include "services/ads/ShowBanner.h"
#include "services/audio/Sound.h"
#include "services/prefs/SecurePrefs.h"
#include "services/utils/TimerText.h"
#include "tests/game_services/ServicesTestSupport.h"

namespace {

constexpr const char* kInter = "showInterAds";
constexpr const char* kVideo = "showVideoAds";

class AdControllerTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Boot();
        ads = Node("Ads")->AddComponent<AdController>();
        harness.Step();  // Start
    }
    // One whole interstitial: the plug-in starts it, then closes it.
    void Play() {
        Start(kInter);
        Finish(kInter);
    }
    AdController* ads = nullptr;
};

TEST_F(AdControllerTest, FirstInterstitialOutsideThePlayScreenAfterSixtySeconds) {
    harness.Run(59.5);
    EXPECT_EQ(Count(kInter), 0);
    harness.Run(1);
    ASSERT_EQ(Count(kInter), 1);
    EXPECT_EQ(Placement(kInter), "out_game");
}

// The next wait starts when the request is made, and stands still while
// the ad is up.
TEST_F(AdControllerTest, ARunningAdPausesTheCountdown) {
    harness.Run(60.5);
    ASSERT_EQ(Count(kInter), 1);
    Start(kInter);
    EXPECT_TRUE(ads->isShowInter);
    harness.Run(200);
    EXPECT_EQ(Count(kInter), 1);
    Finish(kInter);
    EXPECT_FALSE(ads->isShowInter);
    harness.Run(59);
    EXPECT_EQ(Count(kInter), 1);
    harness.Run(1.5);
    EXPECT_EQ(Count(kInter), 2);
}

TEST_F(AdControllerTest, ThePlayScreenWaitsNinetySecondsAndLeavingItSixty) {
    harness.Run(30);
    EventCenter::Broadcast<>(EventDefine::InGame);
    EXPECT_TRUE(ads->isInGame);
    harness.Run(89.5);
    EXPECT_EQ(Count(kInter), 0);
    harness.Run(1);
    ASSERT_EQ(Count(kInter), 1);
    EXPECT_EQ(Placement(kInter), "in_game");
    Play();
    harness.Run(10);
    EventCenter::Broadcast<>(EventDefine::OutGame);
    EXPECT_FALSE(ads->isInGame);
    harness.Run(59.5);
    EXPECT_EQ(Count(kInter), 1);
    harness.Run(1);
    ASSERT_EQ(Count(kInter), 2);
    EXPECT_EQ(Placement(kInter), "out_game");
}

TEST_F(AdControllerTest, AHeldTouchDelaysTheRequest) {
    harness.Run(10);
    harness.Down({540, 960});
    harness.Run(30);
    harness.Up({540, 960});
    harness.Run(49.5);
    EXPECT_EQ(Count(kInter), 0);
    harness.Run(1);
    EXPECT_EQ(Count(kInter), 1);
}

TEST_F(AdControllerTest, PreLevelInterstitialFromTheThirdLevelOfWorldZero) {
    ASSERT_EQ(client->Config->startShowInterIndex, 3);
    struct Case {
        int world, level;
        bool shown;
    } cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true},
                 {0, 11, true}, {1, 5, false}, {4, 0, false}};
    for (const auto& c : cases) {
        int before = Count(kInter);
        engine::LogCapture log;
        EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, c.world, c.level);
        EXPECT_EQ(Count(kInter) - before, c.shown ? 1 : 0) << c.world << "/" << c.level;
        if (c.shown) {
            EXPECT_EQ(Placement(kInter), "StartLevel");
        }
        EXPECT_TRUE(log.Contains("StartIndex:3"));
        EXPECT_TRUE(log.Contains("tmp:1"));
        if (c.shown) Play();
    }
}

TEST_F(AdControllerTest, TheConfigurationMovesOrSwitchesOffThePreLevelRule) {
    client->Config->startShowInterIndex = 5;
    EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, 0, 3);
    EXPECT_EQ(Count(kInter), 0);
    EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, 0, 4);
    EXPECT_EQ(Count(kInter), 1);
    EXPECT_EQ(ads->startShowInterIndex, 5);
    Play();
    client->Config->startShowInterIndex = 2;
    engine::LogCapture log;
    EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, 0, 9);
    EXPECT_EQ(Count(kInter), 1);
    EXPECT_FALSE(log.Contains("StartIndex"));
}

TEST_F(AdControllerTest, TheConfigurationIsCopiedOneSecondAfterStart) {
    client->Config->startShowInterIndex = 7;
    auto* fresh = Node("Fresh")->AddComponent<AdController>();
    harness.Run(0.9);
    EXPECT_EQ(fresh->startShowInterIndex, 3);
    harness.Run(0.2);
    EXPECT_EQ(fresh->startShowInterIndex, 7);
}

TEST_F(AdControllerTest, NoNewInterstitialWhileOneIsUp) {
    ads->ShowInter("x");
    Start(kInter);
    ads->ShowInter("y");
    EXPECT_EQ(Count(kInter), 1);
}

TEST_F(AdControllerTest, APurchaseRemovesAdsForGood) {
    engine::LogCapture log;
    EventCenter::Broadcast<>(EventDefine::PurchaseSuc);
    EXPECT_TRUE(AdController::IsRemovedAd());
    EXPECT_EQ(SecurePrefs::GetString("isRemovedAd"), "True");
    EXPECT_FALSE(ads->isNeedTimer);
    EXPECT_EQ(Count("hideBannerAds"), 1);
    auto first = log.Text().find("内购支付成功...");
    auto second = log.Text().find("是否移除广告：True");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);

    harness.Run(200);
    EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, 0, 5);
    ads->ShowInter("out_game");
    EXPECT_EQ(Count(kInter), 0);

    // The next launch: the countdown runs again, every request is refused.
    Drop(ads->node());
    auto* next = Node("Next")->AddComponent<AdController>();
    EXPECT_TRUE(next->isNeedTimer);
    harness.Run(200);
    EXPECT_EQ(Count(kInter), 0);
}

TEST_F(AdControllerTest, RemovedAdReadsFalseWhenAbsentOrUnreadable) {
    EXPECT_FALSE(AdController::IsRemovedAd());
    engine::PlayerPrefs::SetString(SecurePrefs::StoreKey("isRemovedAd"), "garbage");
    EXPECT_FALSE(AdController::IsRemovedAd());
    AdController::IsRemovedAd(true);
    EXPECT_TRUE(AdController::IsRemovedAd());
}

TEST_F(AdControllerTest, SoundIsOffDuringAnInterstitialAndOnAfterIt) {
    Sound::SetEnabled(true);
    ads->ShowInter("out_game");
    Start(kInter);
    EXPECT_FALSE(Sound::IsEnabled());
    Finish(kInter);
    EXPECT_TRUE(Sound::IsEnabled());
    // A player who had it off finds it on after an ad.
    Sound::SetEnabled(false);
    ads->ShowInter("out_game");
    Start(kInter);
    EXPECT_FALSE(Sound::IsEnabled());
    Finish(kInter);
    EXPECT_TRUE(Sound::IsEnabled());
}

TEST_F(AdControllerTest, ListenersGoWithTheController) {
    EXPECT_EQ(EventCenter::ListenerCount(EventDefine::InGame), 1u);
    Drop(ads->node());
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::InGame));
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::OutGame));
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::InGameWithArg));
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::PurchaseSuc));
    EXPECT_EQ(AdController::instance, nullptr);
}

// ---------------------------------------------------------------------------

class RewardedButtonTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Boot();
        engine::Node* n = Node("FreeStars");
        n->SetSize({100, 100});
        n->SetAnchoredPosition({100, 200});
        button = n->AddComponent<RewardedButton>();
        EventCenter::AddListener(
            EventDefine::HomeStarFly,
            CallBack<engine::Vec3>(this, "fly", [this](engine::Vec3 p) { flights.push_back(p); }));
    }
    RewardedButton* button = nullptr;
    std::vector<engine::Vec3> flights;
};

TEST_F(RewardedButtonTest, AWatchedVideoPaysTenStarsAndStartsTheFlight) {
    int before = CurrencyController::GetBalance();
    button->Click();
    ASSERT_EQ(Count(kVideo), 1);
    EXPECT_EQ(Placement(kVideo), "hallBoard_freeDiamond");
    Start(kVideo);
    EXPECT_FALSE(Sound::IsEnabled());
    Finish(kVideo, R"({"Status":true})");
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_EQ(CurrencyController::GetBalance(), before + GameStaticData::videoReward);
    EXPECT_EQ(GameStaticData::videoReward, 10);
    ASSERT_EQ(flights.size(), 1u);
    engine::Vec3 at = button->node()->WorldPosition();
    EXPECT_FLOAT_EQ(flights[0].x, at.x);
    EXPECT_FLOAT_EQ(flights[0].y, at.y);
}

TEST_F(RewardedButtonTest, AVideoWithoutATrueStatusPaysNothing) {
    Sound::SetEnabled(false);
    int before = CurrencyController::GetBalance();
    for (const char* answer : {R"({"Status":false})", "{}", "", R"({"Status":"no"})", "[true]"}) {
        button->Click();
        Start(kVideo);
        Finish(kVideo, answer);
        EXPECT_TRUE(Sound::IsEnabled()) << answer;
        Sound::SetEnabled(false);
    }
    // The optional boolean read also takes the text "true".
    button->Click();
    Finish(kVideo, R"({"Status":"true"})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    EXPECT_EQ(flights.size(), 1u);
}

TEST_F(RewardedButtonTest, TheStarsArePaidAlsoWhenTheScreenHasGone) {
    int before = CurrencyController::GetBalance();
    engine::Vec3 at = button->node()->WorldPosition();
    button->Click();
    Drop(button->node());
    Finish(kVideo, R"({"Status":true})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_FLOAT_EQ(flights[0].x, at.x);
}

TEST_F(RewardedButtonTest, TheCountdownHidesTheAvailabilityText) {
    engine::Node* holder = Node("Holder");
    engine::Node* timer = Node("Timer");
    auto* text = timer->AddComponent<TimerText>();
    engine::Node* n = Node("WithTimer");
    auto* b = n->AddComponent<RewardedButton>();
    b->adAvailableTextHolder = holder;
    b->timerText = text;
    harness.Step();
    ASSERT_TRUE(text->onCountDownComplete);
    text->onCountDownComplete();
    EXPECT_FALSE(holder->activeSelf());
}

TEST_F(RewardedButtonTest, NothingHappensWithoutAClient) {
    harness.engine().Destroy(client->node());
    harness.Step();
    client = nullptr;
    button->Click();
    EXPECT_EQ(Count(kVideo), 0);
}

// ---------------------------------------------------------------------------

class ShowBannerTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Boot();
    }
};

TEST_F(ShowBannerTest, AsksAtStartAndHidesWhenDestroyed) {
    engine::Node* n = Node("Banner");
    n->AddComponent<ShowBanner>();
    EXPECT_EQ(Count("showBannerAds"), 0);
    harness.Step();
    ASSERT_EQ(Count("showBannerAds"), 1);
    EXPECT_EQ(Placement("showBannerAds"), "");
    Drop(n);
    EXPECT_EQ(Count("hideBannerAds"), 1);
}

// A player who paid never sees a banner again (the documented decision).
TEST_F(ShowBannerTest, NoBannerOnceAdsAreRemoved) {
    AdController::IsRemovedAd(true);
    Node("Banner")->AddComponent<ShowBanner>();
    harness.Step();
    EXPECT_EQ(Count("showBannerAds"), 0);
}

}  // namespace
