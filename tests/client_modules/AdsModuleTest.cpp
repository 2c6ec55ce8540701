// The ads module: forwarding to the bridge with the callback-id convention,
// the order inside Init, and the UI-rectangle conversion.

#include <algorithm>

#include "client/ads/AdsModule.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "tests/client_modules/ModulesTestSupport.h"

namespace {

using VelaPlugin::AdsCamera;
using VelaPlugin::AdsModule;
using VelaPlugin::Client;
using VelaPlugin::Data::Json::JObjectPtr;

class AdsModuleTest : public modules_test::ModulesFixture {
protected:
    void SetUp() override {
        ModulesFixture::SetUp();
        client = Boot();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a client
        // that did not start.
        ASSERT_TRUE(Client::IsInited());
        // The client owns the module, so this pointer is good just as long as the client lives.
        // Tests that destroy the client go through `Client::Ins` or build their own module
        // afterwards.
        ads = client->Ads.get();
        // Booting sends calls of its own, "initAds" among them. Without this, the counts below
        // would start too high, for example 2 instead of 1 after one more Init.
        plugin().calls.clear();
    }
    // A rectangle node on the scene root covering [x0,x1] x [y0,y1] as
    // fractions of the screen.
    engine::Node* FractionRect(float x0, float y0, float x1, float y1) {
        engine::Node* n = harness.engine().CreateNode("rect");
        // With zero size delta and position, the node's edges lie exactly on its anchors. On the
        // 1080x1920 screen, x from 0 to 0.5 covers 0..540. Here y counts upwards from the bottom.
        n->SetAnchors({x0, y0}, {x1, y1});
        n->SetSizeDelta({0, 0});
        n->SetAnchoredPosition({0, 0});
        return n;
    }
    Client* client = nullptr;
    AdsModule* ads = nullptr;
};

TEST_F(AdsModuleTest, InitRunsItsCompletionBeforeInitAds) {
    AdsModule module;
    // Starting at -1 tells a completion that did not run from one that ran and saw no "initAds"
    // call, which is the expected 0.
    int callsInsideCb = -1;
    module.Init([&] { callsInsideCb = plugin().Count("initAds"); });
    EXPECT_EQ(callsInsideCb, 0);
    EXPECT_EQ(plugin().Count("initAds"), 1);
}

// The boot banner, asked from the boot completion, reaches the plug-in
// before "initAds" when the later modules complete at once.
TEST_F(AdsModuleTest, BootBannerCanArriveBeforeInitAds) {
    // The old client has to be gone before the second boot. Destroy is a request that the
    // following Step carries out; then static state and recorded calls are cleared, so the list
    // below holds just the new boot.
    client->Destroy();
    harness.Step();
    VelaPlugin::NativeModule::ResetForTests();
    plugin().calls.clear();
    // The completion uses `Client::Ins` because the fixture's `client` and `ads` still point to
    // the destroyed client.
    Boot([] { Client::Ins->Ads->ShowBanner(""); });
    auto methods = plugin().Methods();
    auto banner = std::find(methods.begin(), methods.end(), "showBannerAds");
    auto init = std::find(methods.begin(), methods.end(), "initAds");
    ASSERT_NE(banner, methods.end());
    // Without this check a missing "initAds" would count as sitting at the end of the list, and
    // the order comparison below would pass by mistake.
    ASSERT_NE(init, methods.end());
    EXPECT_LT(banner - methods.begin(), init - methods.begin());
    EXPECT_EQ(plugin().Last("showBannerAds")->Str(0), "");
}

TEST_F(AdsModuleTest, SimpleCallsAreForwarded) {
    ads->ShowBanner("");
    ads->HideBanner();
    ads->HideNative();
    ads->HideFloat();
    // Comparing the whole list checks the order and also that no forwarder sends anything extra.
    EXPECT_EQ(plugin().Methods(), (std::vector<std::string>{"showBannerAds", "hideBannerAds",
                                                            "hideNativeAds", "hideFloatAds"}));
    EXPECT_EQ(plugin().Last("showBannerAds")->Str(0), "");
}

TEST_F(AdsModuleTest, IsVideoReadyIsThePluginsAnswer) {
    // Nothing is scripted yet, and the plug-in's reply then reads as false.
    EXPECT_FALSE(ads->IsVideoReady("shopDialog_star"));
    plugin().bools["isVideoAdsReady"] = true;
    EXPECT_TRUE(ads->IsVideoReady("shopDialog_star"));
    EXPECT_EQ(plugin().Last("isVideoAdsReady")->Str(0), "shopDialog_star");
}

TEST_F(AdsModuleTest, VideoWithoutStartSendsMinusOneAndStillRegistersFinish) {
    // The optional keeps "no answer yet" apart from an answer of false. The one-shot check at the
    // end relies on that after its reset.
    std::optional<bool> status;
    ads->ShowVideo("hallBoard_freeDiamond", nullptr, [&](JObjectPtr answer) {
        status = answer && (*answer)["Status"]->OptBool(false);
    });
    const auto* call = plugin().Last("showVideoAds");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Str(0), "hallBoard_freeDiamond");
    // The arguments are placement, start id and finish id. A missing start handler keeps its place
    // as -1, so the finish id stays in third position.
    EXPECT_EQ(call->Int(1), -1);
    int32_t finish = call->Int(2);
    EXPECT_GT(finish, 0);
    plugin().Answer(finish, R"({"Status":true})");
    EXPECT_EQ(status, true);
    // One-shot: a second answer is ignored.
    status.reset();
    plugin().Answer(finish, R"({"Status":false})");
    EXPECT_FALSE(status.has_value());
}

TEST_F(AdsModuleTest, VideoFinishWithoutStatusIsPassedThrough) {
    JObjectPtr got;
    bool ran = false;
    ads->ShowVideo(
        "p", [](JObjectPtr) {}, [&](JObjectPtr a) { ran = true, got = a; });
    const auto* call = plugin().Last("showVideoAds");
    EXPECT_GT(call->Int(1), 0);
    // Text that is not JSON reaches the finish handler as null instead of being swallowed. Since
    // `got` is null from the start, `ran` is what proves the handler was called.
    plugin().Answer(call->Int(2), "not json");
    EXPECT_TRUE(ran);
    EXPECT_EQ(got, nullptr);
}

TEST_F(AdsModuleTest, InterstitialCallbacksBothOptional) {
    int starts = 0, finishes = 0;
    ads->ShowInter(
        "StartLevel", [&](JObjectPtr) { ++starts; }, [&](JObjectPtr) { ++finishes; });
    const auto* call = plugin().Last("showInterAds");
    EXPECT_EQ(call->Str(0), "StartLevel");
    // Start and finish have separate ids and are answered one by one; answering the first does not
    // use up the second.
    plugin().Answer(call->Int(1), "{}");
    plugin().Answer(call->Int(2), "{}");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(finishes, 1);

    ads->ShowInter("StartLevel", nullptr, nullptr);
    EXPECT_EQ(plugin().Last("showInterAds")->Int(1), -1);
    EXPECT_EQ(plugin().Last("showInterAds")->Int(2), -1);
}

// Screen-space UI on the reference 1080x1920 screen.
TEST_F(AdsModuleTest, CornerInfoOfScreenSpaceRectangles) {
    // The text is left|top|width|height as fractions of the screen, with top measured downwards
    // while the rectangle's y runs upwards. So top is 1 - y1: the bottom strip with y1 = 0.25
    // gives 1 - 0.25 = 0.75 and keeps its height of 0.25.
    struct Case {
        float x0, y0, x1, y1;
        const char* text;
    } cases[] = {
        {0, 0, 0.5f, 1, "0|0|0.5|1"},         // left half
        {0.5f, 0.5f, 1, 1, "0.5|0|0.5|0.5"},  // top-right quarter
        {0, 0, 1, 1, "0|0|1|1"},              // whole screen
        {0, 0, 1, 0.25f, "0|0.75|1|0.25"},    // bottom strip (banner area)
        {0.25f, 0.25f, 0.75f, 0.75f, "0.25|0.25|0.5|0.5"},
    };
    for (const auto& c : cases) {
        engine::Node* n = FractionRect(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(AdsModule::GetCornerInfo(n, nullptr), c.text) << c.text;
    }
}

TEST_F(AdsModuleTest, CornerInfoFollowsTheWorldTransformAndTheScreenSize) {
    // A 270x480 box (pivot bottom-left) under a plain node moved right by
    // 270, placed at y 960 and scaled by 2.
    engine::Node* parent = harness.engine().CreateNode("parent");
    parent->SetLocalPosition({270, 0, 0});  // plain node: an offset only
    engine::Node* box = harness.engine().CreateNode("box", parent);
    // With the pivot in the bottom-left corner, the position is that corner and scaling grows the
    // box up and to the right: 480 * 2 = 960 high, from 960 to 1920.
    box->SetPivot({0, 0});
    box->SetSize({270, 480});
    box->SetLocalPosition({0, 960, 0});
    box->SetLocalScale({2, 2, 1});
    // World: x 270..810, y 960..1920 -> left 0.25, top 0, width 0.5, height 0.5.
    EXPECT_EQ(AdsModule::GetCornerInfo(box, nullptr), "0.25|0|0.5|0.5");

    // The world corners stay where they are and just the divisor changes: left is 270 / 1620 =
    // 0.1666667 and width 540 / 1620 = 0.3333333. The screen height is the same, so top and height
    // do not move.
    harness.engine().SetScreenSize({1620, 1920});
    EXPECT_EQ(AdsModule::GetCornerInfo(box, nullptr), "0.1666667|0|0.3333333|0.5");
}

// With a camera the corners go through its projection: here the UI is
// drawn at half size with its origin at the screen point (270, 480) of a
// 540x960-pixel screen.
TEST_F(AdsModuleTest, CornerInfoWithACamera) {
    struct OffsetCamera : AdsCamera {
        engine::Vec2 WorldToScreenPoint(engine::Vec3 w) const override {
            return {w.x / 2 + 270, w.y / 2 + 480};
        }
        engine::Vec2 ScreenToViewportPoint(engine::Vec2 s) const override {
            return {s.x / 540, s.y / 960};
        }
    } camera;
    engine::Node* q = FractionRect(0, 0, 0.25f, 0.25f);  // world 0..270 x 0..480
    // TL -> screen (270, 720) -> (0.5, 0.75); BR -> (405, 480) -> (0.75, 0.5).
    EXPECT_EQ(AdsModule::GetCornerInfo(q, &camera), "0.5|0.25|0.25|0.25");
    // Without the camera the same corners read as screen pixels.
    EXPECT_EQ(AdsModule::GetCornerInfo(q, nullptr), "0|0.75|0.25|0.25");
}

TEST_F(AdsModuleTest, NumbersInGeneralFormWithSevenDigits) {
    EXPECT_EQ(AdsModule::FormatNumber(0), "0");
    // Negative zero equals zero but carries a sign that general formatting would print as "-0", so
    // it needs its own handling.
    EXPECT_EQ(AdsModule::FormatNumber(-0.0f), "0");
    EXPECT_EQ(AdsModule::FormatNumber(1), "1");
    EXPECT_EQ(AdsModule::FormatNumber(0.5f), "0.5");
    // A float holds about seven decimal digits. Stopping there hides the rounding error that more
    // digits would show, and trailing zeros are dropped, as in "0.5".
    EXPECT_EQ(AdsModule::FormatNumber(1.0f / 3), "0.3333333");
    EXPECT_EQ(AdsModule::FormatNumber(2.0f / 3), "0.6666667");
    EXPECT_EQ(AdsModule::FormatNumber(0.125f), "0.125");
}

TEST_F(AdsModuleTest, NativeAndFloatSendPlacementAndRectangle) {
    engine::Node* n = FractionRect(0, 0, 0.5f, 1);
    ads->ShowNative(n, nullptr, "native_p");
    ads->ShowFloat(FractionRect(0.5f, 0.5f, 1, 1), nullptr, "float_p");
    const auto* native = plugin().Last("showNativeAds");
    const auto* floating = plugin().Last("showFloatAds");
    // Both pointers are checked before they are read, so a call that was not sent fails the test
    // instead of crashing it.
    ASSERT_TRUE(native && floating);
    EXPECT_EQ(native->Str(0), "native_p");
    EXPECT_EQ(native->Str(1), "0|0|0.5|1");
    EXPECT_EQ(floating->Str(0), "float_p");
    EXPECT_EQ(floating->Str(1), "0.5|0|0.5|0.5");
}

TEST_F(AdsModuleTest, AbsentOrDestroyedRectangleLogsAndSendsNothing) {
    engine::LogCapture log;
    ads->ShowFloat(nullptr, nullptr, "float_p");
    EXPECT_TRUE(log.Contains("[AdModule]:ShowFloat Rect is NULL"));
    EXPECT_FALSE(log.Contains("ShowNative"));
    ads->ShowNative(nullptr, nullptr, "native_p");
    EXPECT_TRUE(log.Contains("[AdModule]:ShowNative Rect is NULL"));

    // The ShowNative message is already in the log from the null case. Without clearing, the check
    // for the destroyed node would pass on that old line.
    log.Clear();
    engine::Node* n = FractionRect(0, 0, 1, 1);
    // No Step follows, so the node is still waiting to be destroyed when ShowNative gets the
    // pointer. It must already be treated like a null one.
    harness.engine().Destroy(n);  // requested: counts as gone already
    ads->ShowNative(n, nullptr, "native_p");
    EXPECT_TRUE(log.Contains("[AdModule]:ShowNative Rect is NULL"));
    EXPECT_EQ(plugin().Count("showFloatAds") + plugin().Count("showNativeAds"), 0);
}

TEST_F(AdsModuleTest, WithoutAClientNothingIsSentAndVideoIsNotReady) {
    client->Destroy();
    harness.Step();
    ASSERT_EQ(Client::Ins, nullptr);
    AdsModule module;
    // The plug-in would answer "ready", so the false below can come just from the module noticing
    // that there is no client. The empty call list confirms that the plug-in was not even asked.
    plugin().bools["isVideoAdsReady"] = true;
    engine::LogCapture log;
    module.ShowBanner("");
    EXPECT_FALSE(module.IsVideoReady("p"));
    EXPECT_EQ(plugin().calls.size(), 0u);
    EXPECT_TRUE(log.Contains("[AdModule]"));
}

}  // namespace
