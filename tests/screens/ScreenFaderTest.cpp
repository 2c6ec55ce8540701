// The screen fader: when the screen is swapped and input is blocked during
// a change, FadeOut on its own, its registration as the scene loader, and
// the remote text it may fetch at start.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "game/screens/BaseController.h"
#include "game/screens/ScreenFader.h"
#include "services/utils/CUtils.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/FakeWebClient.h"

namespace {

struct ScreenFaderTest : ::testing::Test {
    // Must come before flow, which holds a reference to it until its own destructor has run.
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
};

constexpr int kHome = Scenes::kHome;

TEST_F(ScreenFaderTest, AChangeLoadsAfterTheFadeOutAndUnblocksAfterTheFadeIn) {
    flow.Open(kHome);
    ScreenFader* fader = ScreenFader::instance;
    ASSERT_NE(fader, nullptr);
    EXPECT_FALSE(fader->blocking());

    // Input is blocked within the call itself, before any frame has passed, so no tap can slip in
    // ahead of the fade.
    CUtils::LoadScene(1, true);
    EXPECT_TRUE(fader->blocking());
    EXPECT_EQ(fader->animator->currentState(), ScreenFader::kOutState);
    // The two runs bracket the moment of the swap: after 0.35 seconds the cover is practically
    // opaque but the old screen is still there, and 0.04 seconds later the new one is loaded.
    flow.harness().Run(0.35);
    EXPECT_EQ(flow.screen(), kHome);
    EXPECT_GT(fader->coverAlpha(), 0.99f);
    flow.harness().Run(0.04);
    ASSERT_EQ(flow.screen(), 1);
    // The new screen has started: fading back in, input still blocked.
    flow.harness().Step();
    EXPECT_EQ(fader->animator->currentState(), ScreenFader::kInState);
    // The same bracketing for the fade in: still blocked after 0.33 seconds, free again 0.06
    // seconds later.
    flow.harness().Run(0.33);
    EXPECT_TRUE(fader->blocking());
    flow.harness().Run(0.06);
    EXPECT_FALSE(fader->blocking());
    EXPECT_EQ(fader->animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(fader->coverAlpha(), 0.f);
    // One fader for the whole process, kept across the change.
    EXPECT_EQ(ScreenFader::instance, fader);
}

TEST_F(ScreenFaderTest, TapsDuringAChangeReachNothing) {
    flow.Open(kHome);
    CUtils::LoadScene(2, true);
    // One frame puts the fade under way before the tap arrives.
    flow.harness().Step();
    flow.Tap("PlayButton");  // would open the world map at once
    flow.harness().Run(0.5);
    EXPECT_EQ(flow.screen(), 2);
}

TEST_F(ScreenFaderTest, FadeOutAloneCompletesWithoutALoad) {
    flow.Open(kHome);
    // Both callbacks add to one counter, so the values 1 and then 2 also show that neither runs
    // twice.
    int done = 0;
    ScreenFader::instance->FadeOut([&done] { ++done; });
    flow.harness().Run(0.35);
    EXPECT_EQ(done, 0);
    flow.harness().Run(0.04);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(flow.screen(), kHome);
    ScreenFader::instance->FadeIn([&done] { ++done; });
    flow.harness().Run(0.4);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(ScreenFader::instance->blocking());
}

TEST_F(ScreenFaderTest, WithoutAFaderScreensLoadDirectly) {
    flow.Open(kHome);
    // The fader lives under the persistent services node, which outlasts screen changes, so
    // removing that node is what takes it away. A frame passes before the instance is checked.
    flow.engine().Destroy(flow.engine().persistentRoot()->Find(BaseController::kServicesName));
    flow.harness().Step();
    ASSERT_EQ(ScreenFader::instance, nullptr);
    CUtils::LoadScene(2, true);
    flow.harness().Step();
    EXPECT_EQ(flow.screen(), 2);
}

TEST_F(ScreenFaderTest, TheRemoteTextIsOnlyAskedForWhenTheSettingHoldsAnAddress) {
    // Set up before Open, because the fader may send its request while the screen starts.
    testing_support::FakeWebClient web;
    flow.Open(kHome);
    flow.harness().Run(0.5);
    EXPECT_TRUE(web.started.empty());  // no address by default: nothing is sent
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(ScreenFader::kTextUrlKey));

    engine::PlayerPrefs::SetString(ScreenFader::kTextUrlKey, "http://127.0.0.1:9/text");
    // Opening again builds a new engine and with it a new fader, which reads the setting at its
    // start. The setting survives because the store belongs to the fixture.
    flow.Open(kHome);
    ASSERT_EQ(web.started.size(), 1u);
    EXPECT_EQ(web.started[0]->method(), "GET");
    EXPECT_EQ(web.started[0]->url(), "http://127.0.0.1:9/text");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ba"));  // nothing before the reply
    // Of this reply "ba" and "ri" are stored as strings, while the unknown key "zz" and the null
    // under "bi" leave no entry behind.
    web.started[0]->Succeed(R"({"ba":"x1","ia":7,"ri":"x6","zz":"no","bi":null})");
    flow.harness().Step();
    EXPECT_EQ(engine::PlayerPrefs::GetString("ba"), "x1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ri"), "x6");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("zz"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("bi"));
    EXPECT_EQ(ScreenFader::instance->remoteTextRequest(), nullptr);
    // Asked once per fader: the next screens ask nothing more.
    CUtils::LoadScene(Scenes::kWorldMap, true);
    flow.harness().Run(1);
    EXPECT_EQ(web.started.size(), 1u);
}

TEST_F(ScreenFaderTest, AFailedRemoteTextChangesNothing) {
    testing_support::FakeWebClient web;
    engine::PlayerPrefs::SetString(ScreenFader::kTextUrlKey, "http://127.0.0.1:9/text");
    flow.Open(kHome);
    ASSERT_EQ(web.started.size(), 1u);
    web.started[0]->Fail("Couldn't connect to server");
    flow.harness().Step();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ba"));
    // A failed request is let go just like an answered one.
    EXPECT_EQ(ScreenFader::instance->remoteTextRequest(), nullptr);
}

TEST_F(ScreenFaderTest, RemoteTextsThatAreNotObjectsChangeNothing) {
    // Empty text, an array, a bare string, broken JSON and null. The string spells a key that
    // would be stored from an object, yet it must not count as one.
    for (const char* text : {"", "[1,2]", "\"ba\"", "{bad", "null"}) {
        ScreenFader::ApplyRemoteText(text);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("ba")) << text;
    }
    // A proper object does get stored, so the loop above did not pass merely because nothing is
    // ever written.
    ScreenFader::ApplyRemoteText(R"({"ii":"v"})");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ii"), "v");
}

}  // namespace
