// The ads policy: the paced interstitials (120 s outside the play screen,
// 180 s on it, paused by a held touch and by a running ad), the pre-level
// interstitial rule, the pacing by levels (the first ten levels free of
// ads, a few levels between two), a purchase removing ads, the silence
// around ads, and the banner and free-stars components.

#include "client/config/ClientConfig.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "online/crypto/SecurePrefs.h"
#include "services/ads/AdController.h"
#include "services/ads/RewardedButton.h"
#include "services/ads/ShowBanner.h"
#include "services/audio/AdSilence.h"
#include "services/audio/Music.h"
#include "services/audio/Sound.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/utils/TimerText.h"
#include "tests/game_services/ServicesTestSupport.h"

namespace {

constexpr const char* kInter = "showInterAds";
constexpr const char* kVideo = "showVideoAds";

// The countdown and the pre-level rule on their own: the player is past
// the ad-free levels and the gap between ads is lifted (the pacing by
// levels has its own tests below).
class AdControllerTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AdSilence::Reset();
        Boot();
        Prefs::unlockedLevel(10);
        ads = Node("Ads")->AddComponent<AdController>();
        ads->levelsBetweenAds = 0;
        harness.Step();  // Start
    }
    void TearDown() override {
        ServicesFixture::TearDown();
        AdSilence::Reset();
    }
    // One whole interstitial: the plug-in starts it, then closes it.
    void Play() {
        Start(kInter);
        Finish(kInter);
    }
    AdController* ads = nullptr;
};

TEST_F(AdControllerTest, FirstInterstitialOutsideThePlayScreenAfterTwoMinutes) {
    harness.Run(119.5);
    EXPECT_EQ(Count(kInter), 0);
    harness.Run(1);
    ASSERT_EQ(Count(kInter), 1);
    EXPECT_EQ(Placement(kInter), "out_game");
}

// The next wait starts when the request is made, and stands still while
// the ad is up.
TEST_F(AdControllerTest, ARunningAdPausesTheCountdown) {
    harness.Run(120.5);
    ASSERT_EQ(Count(kInter), 1);
    Start(kInter);
    EXPECT_TRUE(ads->isShowInter);
    harness.Run(200);
    EXPECT_EQ(Count(kInter), 1);
    Finish(kInter);
    EXPECT_FALSE(ads->isShowInter);
    harness.Run(119);
    EXPECT_EQ(Count(kInter), 1);
    harness.Run(1.5);
    EXPECT_EQ(Count(kInter), 2);
}

TEST_F(AdControllerTest, ThePlayScreenWaitsThreeMinutesAndLeavingItTwo) {
    harness.Run(30);
    EventCenter::Broadcast<>(EventDefine::InGame);
    EXPECT_TRUE(ads->isInGame);
    harness.Run(179.5);
    EXPECT_EQ(Count(kInter), 0);
    harness.Run(1);
    ASSERT_EQ(Count(kInter), 1);
    EXPECT_EQ(Placement(kInter), "in_game");
    Play();
    harness.Run(10);
    EventCenter::Broadcast<>(EventDefine::OutGame);
    EXPECT_FALSE(ads->isInGame);
    harness.Run(119.5);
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
    harness.Run(109.5);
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

// Every source is silent while the ad is up and the switches are never
// written: whatever the player had, on or off, is what they find after it.
TEST_F(AdControllerTest, AnAdSilencesTheAudioAndLeavesTheSwitchesAlone) {
    engine::Node* audio = Node("Audio");
    auto* sound = audio->AddChild("Sound")->AddComponent<Sound>();
    sound->audioSource = sound->node()->AddComponent<engine::AudioSource>();
    sound->loopAudioSource = sound->node()->AddComponent<engine::AudioSource>();
    auto* music = audio->AddChild("Music")->AddComponent<Music>();
    music->audioSource = music->node()->AddComponent<engine::AudioSource>();
    harness.Step();
    for (bool soundOn : {true, false})
        for (bool musicOn : {true, false}) {
            SCOPED_TRACE(std::string("sound ") + (soundOn ? "on" : "off") + ", music " +
                         (musicOn ? "on" : "off"));
            Sound::SetEnabled(soundOn);
            Music::SetEnabled(musicOn, true);
            ads->ShowInter("out_game");
            Start(kInter);
            EXPECT_TRUE(sound->audioSource->mute());
            EXPECT_TRUE(sound->loopAudioSource->mute());
            EXPECT_TRUE(music->audioSource->mute());
            EXPECT_EQ(Sound::IsEnabled(), soundOn);
            EXPECT_EQ(Music::IsEnabled(), musicOn);
            Finish(kInter);
            EXPECT_EQ(sound->audioSource->mute(), !soundOn);
            EXPECT_FALSE(sound->loopAudioSource->mute());
            EXPECT_FALSE(music->audioSource->mute());
            EXPECT_EQ(Sound::IsEnabled(), soundOn);
            EXPECT_EQ(Music::IsEnabled(), musicOn);
        }
}

// Quitting while an ad is up: the next launch reads the player's own
// switch (nothing was stored when the ad started).
TEST_F(AdControllerTest, QuittingDuringAnAdKeepsThePlayersSound) {
    Sound::SetEnabled(true);
    ads->ShowInter("out_game");
    Start(kInter);
    ASSERT_TRUE(AdSilence::Active());
    AdSilence::Reset();  // the process ends with the ad on screen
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

// The pacing the game ships with, over a player's first levels: each level
// start asks for the pre-level interstitial (the configuration's rule) and
// the player spends the whole in-game wait on it.
class AdPacingTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AdSilence::Reset();
        Boot();
        client->Config->startShowInterIndex = 3;  // every level from the third
        ads = Node("Ads")->AddComponent<AdController>();
        harness.Step();
    }
    // Plays level `level` of the first sub-world; true when an
    // interstitial was shown for it (closed again at once).
    bool PlayLevel(int level) {
        const int before = Count(kInter);
        Prefs::unlockedLevel(level);
        EventCenter::Broadcast<int, int>(EventDefine::InGameWithArg, 0, level);
        EventCenter::Broadcast<>(EventDefine::InGame);
        harness.Run(ads->inGameAdInterval + 1);
        EventCenter::Broadcast<>(EventDefine::OutGame);
        const int shown = Count(kInter) - before;
        for (int i = 0; i < shown; ++i) {
            Start(kInter);
            Finish(kInter);
        }
        EXPECT_LE(shown, 1) << "level " << level;
        return shown > 0;
    }
    AdController* ads = nullptr;
};

TEST_F(AdPacingTest, TheFirstTenLevelsHaveNoAdsAndLaterOnesFewOnly) {
    EXPECT_EQ(ads->adFreeLevels, 10);
    EXPECT_EQ(ads->levelsBetweenAds, 3);
    for (int level = 0; level < 10; ++level)
        EXPECT_FALSE(PlayLevel(level)) << "level " << level;
    // Idle outside the play screen for long: still nothing that early.
    harness.Run(10 * ads->outGameAdInterval);
    EXPECT_EQ(Count(kInter), 0);

    // From the eleventh level on: one interstitial, then at least the gap.
    std::vector<int> withAd;
    for (int level = 10; level < 12; ++level)
        if (PlayLevel(level)) withAd.push_back(level);
    Prefs::unlockedSubWorld(1);
    for (int level = 0; level < 18; ++level)
        if (PlayLevel(level)) withAd.push_back(12 + level);
    ASSERT_FALSE(withAd.empty());
    EXPECT_EQ(withAd.front(), 10);
    for (size_t i = 1; i < withAd.size(); ++i)
        EXPECT_GE(withAd[i] - withAd[i - 1], ads->levelsBetweenAds) << withAd[i];
    EXPECT_GE(withAd.size(), 5u);  // ads still come, every few levels
}

// ---------------------------------------------------------------------------

class RewardedButtonTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AdSilence::Reset();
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
    EXPECT_TRUE(AdSilence::Active());
    EXPECT_TRUE(Sound::IsEnabled());
    Finish(kVideo, R"({"Status":true})");
    EXPECT_FALSE(AdSilence::Active());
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
        EXPECT_FALSE(Sound::IsEnabled()) << answer;
        EXPECT_FALSE(AdSilence::Active()) << answer;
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
