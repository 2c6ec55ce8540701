// The desktop plug-in: answers in later frames, its settings file, the
// stable device id and the device information; the ad and store screens
// (presses and scripted taps, countdowns, auto answers, the queue), the
// banner and the ad rectangles; the store confirmation against a scripted
// web client; login, logout, share, pages, quit; notifications and
// analytics files; and that argument values never reach the log.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/NativeError.h"
#include "engine/Shape.h"
#include "engine/TimeAndChance.h"
#include "json/Json.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopDeviceId.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopPlugin.h"
#include "platform/desktop/DesktopStore.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/FakeWebClient.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::NativeArgs;
using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeResult;
using VelaPlugin::NativeType;
using VelaPlugin::Data::Json::JArray;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Desktop::DesktopAnalytics;
using VelaPlugin::Desktop::DesktopDeviceId;
using VelaPlugin::Desktop::DesktopLocalNotifications;
using VelaPlugin::Desktop::DesktopNotificationFile;
using VelaPlugin::Desktop::DesktopOverlays;
using VelaPlugin::Desktop::DesktopPlatform;
using VelaPlugin::Desktop::DesktopPlugin;
using VelaPlugin::Desktop::DesktopStore;
using Answer = std::pair<int32_t, std::string>;
using Kind = DesktopOverlays::Kind;

// Stands in for the client end of the bridge. It keeps answers and events in two lists, in order
// of arrival, so a test that compares a whole list also catches a duplicate answer, a missing one
// or a wrong order.
struct Recorder : NativeCallbackProxy {
    std::vector<Answer> answers;
    std::vector<std::pair<std::string, std::string>> events;
    void onCallback(int32_t id, const std::string& content) override {
        // The id is kept beside the content because one call can carry two callbacks. An
        // interstitial called with ids 1 and 2 must give {1,"{}"} when shown and {2,"{}"} when
        // closed, and the content alone could not tell them apart.
        answers.emplace_back(id, content);
    }
    void onEvent(const std::string& evt, const std::string& content) override {
        events.emplace_back(evt, content);
    }
};

// Adds a recorder and a way to build plug-ins from settings text to the client fixture. Two
// directories are in play: `data` from the base class holds what the plug-in keeps (device id,
// notifications, analytics), while `settings` holds just the file that configures it.
class DesktopPluginTest : public client_test::ClientFixture {
protected:
    void TearDown() override {
        // These three hooks are shared by the whole process, so a test that sets one must not
        // leave it to the next. The clocks set below capture a local variable or the fixture
        // itself, which makes them dangling once the test object is gone.
        DesktopStore::SetClock(nullptr);
        engine::LocalNotifications::SetCurrent(nullptr);
        engine::AnalyticsSink::SetCurrent(nullptr);
        ClientFixture::TearDown();
    }
    // Writes the text to s.json, points the options at it and connects the recorder. Each call
    // overwrites the same s.json and shares the same recorder, so two plug-ins made in one test
    // append to one list of answers.
    std::shared_ptr<DesktopPlugin> Make(const std::string& settingsText,
                                        DesktopPlugin::Options options = {}) {
        settings.Write("s.json", settingsText);
        options.settingsFile = settings.Path() / "s.json";
        auto p = std::make_shared<DesktopPlugin>(std::move(options));
        // Connected before the test makes its own first call, so that later answers have somewhere
        // to go. The plug-in records this call like the others, which is why a test that counts
        // Calls() finds one more than it made itself.
        p->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(recorder)}, NativeType::Void);
        return p;
    }
    // std::get throws std::bad_variant_access when the plug-in returns something other than a
    // string, so a wrong result type fails the test instead of reading as empty text.
    static std::string Str(const NativeResult& r) { return std::get<std::string>(r); }
    static void Void(DesktopPlugin& p, const std::string& method, const NativeArgs& args = {}) {
        p.Call(method, args, NativeType::Void);
    }
    // The JSON text of a purchase, as `order` and `restore` take it. The order id alone varies;
    // the name and the two prices are fixed, and the payment screen test looks for them as "550
    // stars", "US$ 4.99" and "30.00".
    static std::string PaymentRequest(const std::string& orderId) {
        auto o = std::make_shared<JObject>();
        o->Add("id", 2);
        o->Add("name", "550 stars");
        o->Add("storeID", "wordconnect.stars_550");
        o->Add("uid", "u-1");
        o->Add("usPrice", 4.99);
        o->Add("cnPrice", 30.0);
        o->Add("orderId", orderId);
        o->Add("count", 1);
        o->Add("desc", "A pack of 550 stars");
        o->Add("type", 0);
        o->Add("ext", std::make_shared<JObject>());
        return o->ToString();
    }
    // Reads a file as one entry per line. The newline that ends the last line adds no empty entry,
    // and a file that cannot be opened gives an empty list, so callers check the size before they
    // index.
    std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    testing_support::ScratchDir settings;
};

// Start-up and device information ------------------------------------------

TEST_F(DesktopPluginTest, InitAnswersWithTheSettingsConfigInALaterFrame) {
    auto p = Make(R"({"Config":{"TypeName":"desk"},"LoginData":{"type":"guest"}})");
    // The 5 is the callback id the answer must come back with. The call itself must leave the
    // recorder empty; the answer arrives while the next frame is stepped.
    p->Call("init", {int32_t{5}}, NativeType::Void);
    EXPECT_TRUE(recorder->answers.empty()) << "answered inside the call";
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].first, 5);
    auto answer = JObject::Parse(recorder->answers[0].second);
    EXPECT_EQ((*answer)["Config"]->ToString(), R"({"TypeName":"desk"})");
    EXPECT_EQ((*answer)["LoginData"]->ToString(), R"({"type":"guest"})");
    // Three more frames show that the answer is not repeated.
    harness.Step(3);
    EXPECT_EQ(recorder->answers.size(), 1u);
}

TEST_F(DesktopPluginTest, SettingsThatAreNotAnObjectGiveAnEmptyConfig) {
    engine::LogCapture log;
    // "[1, 2]" is valid JSON but not an object. The plug-in still has to start, so the fault shows
    // up in the log and not as an exception. The capture is created first because the message may
    // be written while the plug-in is being made.
    auto p = Make("[1, 2]");
    EXPECT_TRUE(log.Contains("[DesktopPlugin] the settings are not a JSON object"));
    p->Call("init", {int32_t{1}}, NativeType::Void);
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    // The whole text is compared: Config is present as an empty object, and there is no LoginData
    // key when the settings give none.
    EXPECT_EQ(recorder->answers[0].second, R"({"Config":{}})");
}

TEST_F(DesktopPluginTest, PackagedSettingsAreTheDefault) {
    // Made without Make, so no settings file is named in the options and the plug-in does its own
    // default lookup. Since `data` is still empty, the packaged settings are what it finds.
    auto p = std::make_shared<DesktopPlugin>();
    EXPECT_EQ(p->Settings()->Get("Config.TypeName")->OptString(), "desktop");
    // A settings file in the data directory takes precedence.
    data.Write(DesktopPlugin::SETTINGS_FILE, R"({"ChannelName":"mine"})");
    // The file was written after p was made, so the check uses a second plug-in that looks the
    // settings up afresh.
    auto q = std::make_shared<DesktopPlugin>();
    EXPECT_EQ(Str(q->Call("getChannelName", {}, NativeType::String)), "mine");
}

TEST_F(DesktopPluginTest, DeviceIdIsStableForOneDataDirectory) {
    // The id lives in `data`, which the fixture keeps for the whole test, and not in the settings
    // or in the plug-in object. That is what lets the second plug-in below, and DesktopPlatform,
    // report the same id.
    auto first = Str(Make("{}")->Call("getDeviceID", {}, NativeType::String));
    EXPECT_TRUE(DesktopDeviceId::IsUuid(first)) << first;
    // A new process with the same data directory.
    auto again = Str(Make("{}")->Call("getDeviceID", {}, NativeType::String));
    EXPECT_EQ(again, first);
    EXPECT_EQ(DesktopPlatform().DeviceUniqueIdentifier(), first);
    testing_support::ScratchDir other;
    EXPECT_NE(DesktopDeviceId::Get(other.Path()), first);
    // A damaged file is replaced by a new id, which then stays.
    data.Write(DesktopDeviceId::FILE_NAME, "garbage");
    // "garbage" is not accepted as an id. The first Get has to make a new one and also store it;
    // if it were not stored, the second Get would return yet another id and the last check would
    // fail.
    auto replaced = DesktopDeviceId::Get(data.Path());
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DesktopDeviceId::Get(data.Path()), replaced);
}

TEST_F(DesktopPluginTest, ANewDeviceIdFollowsTheRunsSeed) {
    // Every call uses its own random source and its own empty directory, so two equal ids can come
    // from the seed alone and not from a stored file. `chance` is declared before the scope that
    // uses it, so it is destroyed after that scope has ended.
    auto newId = [](std::optional<uint64_t> seed) {
        engine::TimeAndChance chance(seed);
        engine::TimeAndChance::Scope use(chance);
        testing_support::ScratchDir dir;
        return DesktopDeviceId::Get(dir.Path());
    };
    const std::string seeded = newId(3);
    EXPECT_TRUE(DesktopDeviceId::IsUuid(seeded)) << seeded;
    EXPECT_EQ(newId(3), seeded);
    EXPECT_NE(newId(4), seeded);
    // Without a seed, two runs must not end up with the same id.
    EXPECT_NE(newId(std::nullopt), newId(std::nullopt));
}

TEST_F(DesktopPluginTest, DeviceInfoIsAJsonObject) {
    // OptParse returns the given default, here nullptr, when the text is not a JSON object. The
    // ASSERT below then stops the test before the pointer is used.
    auto info =
        JObject::OptParse(Str(Make("{}")->Call("getDeviceInfo", {}, NativeType::String)), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ((*info)["platform"]->OptString(), "desktop");
    EXPECT_FALSE((*info)["os"]->OptString().empty());
}

// Methods the desktop does not know fail their callbacks later instead of never.
TEST_F(DesktopPluginTest, UnknownMethodsFailTheirCallbacksInALaterFrame) {
    auto p = Make("{}");
    // The name is unknown, but the call carries a callback id, 3. A caller waiting on it would
    // otherwise hang, so the plug-in answers {3, ""}, where the empty content means failure, and
    // still records the call.
    Void(*p, "somethingNew", {std::string("{}"), int32_t{3}});
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0], (Answer{3, ""}));
    EXPECT_EQ(p->CallsOf("somethingNew").size(), 1u);
}

// Every method the plug-in lists is one it answers itself: called with
// the arguments of its signature, none gets the unknown-method answer.
TEST_F(DesktopPluginTest, EveryListedMethodIsHandled) {
    const std::string s = "x";
    // One row per method with arguments of the right count and exact types; an int64_t where an
    // int32_t belongs is refused. A std::map keeps its keys sorted, which the comparison with
    // Methods() depends on.
    const std::map<std::string, NativeArgs> calls = {
        {"cleanNotification", {}},
        {"getChannelName", {}},
        {"getDeviceID", {}},
        {"getDeviceInfo", {}},
        {"getPkgType", {}},
        {"getSafeArea", {}},
        {"getTDAppID", {}},
        {"hideBannerAds", {}},
        {"hideFloatAds", {}},
        {"hideNativeAds", {}},
        {"init", {int32_t{1}}},
        {"initAds", {}},
        {"initLeaderboard", {}},
        {"isVideoAdsReady", {s}},
        {"localNotification", {s, s, int64_t{1}, false}},
        {"login", {s, int32_t{2}}},
        {"logout", {}},
        {"openUserCenter", {}},
        {"openWebView", {std::string("https://example.com/")}},
        {"order", {PaymentRequest("o-1"), int32_t{3}}},
        {"quit", {}},
        {"reportLeaderboard", {s, s}},
        {"restore", {PaymentRequest("o-2"), int32_t{4}}},
        {"review", {}},
        {"setCallback", {std::shared_ptr<NativeCallbackProxy>(recorder)}},
        {"share", {s, s, s}},
        {"showBannerAds", {s}},
        {"showFloatAds", {s, std::string("0|0|1|1")}},
        {"showInterAds", {s, int32_t{5}, int32_t{6}}},
        {"showLeaderboard", {s}},
        {"showNativeAds", {s, std::string("0|0|1|1")}},
        {"showVideoAds", {s, int32_t{7}, int32_t{8}}},
        {"vibrator", {int32_t{100}, int32_t{255}}},
    };
    std::vector<std::string> names;
    for (const auto& [method, args] : calls)
        names.push_back(method);
    // Compares both content and order, so Methods() must return its names sorted. A method added
    // to the plug-in without a row above fails here, and so does a row for a method that has been
    // removed.
    EXPECT_EQ(DesktopPlugin::Methods(), names);

    auto p = Make("{}");
    engine::LogCapture log;
    // No frame is stepped in this loop, so the deferred answers stay undelivered and `quit` merely
    // leaves its request on the engine. The result type is Void even for methods that return a
    // value, because the loop checks whether a call is handled and not what it returns.
    for (const auto& [method, args] : calls) {
        // Cleared for each method, so a message found below belongs to the method named in the
        // failure text.
        log.Clear();
        EXPECT_NO_THROW(p->Call(method, args, NativeType::Void)) << method;
        EXPECT_FALSE(log.Contains("not available")) << method << ": " << log.Text();
    }
    log.Clear();
    // The counter-check for the loop: an unknown method does log the words the loop looks for.
    // Without it, a change of wording would let the loop pass for unhandled methods too.
    Void(*p, "somethingNew");
    EXPECT_TRUE(log.Contains("somethingNew: not available on desktop")) << log.Text();
}

TEST_F(DesktopPluginTest, OnlyThePluginClassExists) {
    DesktopPlatform platform;
    EXPECT_NE(platform.CallStatic("com.lumora.NativePluginBase", "ins"), nullptr);
    // Compares pointers: the platform hands out one plug-in object however often it is asked, so
    // callers share its recorded calls and its screens. A class name it does not know throws.
    EXPECT_EQ(platform.CallStatic("com.lumora.NativePluginBase", "ins"),
              platform.CallStatic("com.lumora.NativePluginBase", "ins"));
    EXPECT_THROW(platform.CallStatic("com.other.Thing", "ins"), VelaPlugin::NativeError);
}

TEST_F(DesktopPluginTest, ArgumentsOfTheWrongTypeFailTheCall) {
    auto p = Make("{}");
    // The second argument is an int64_t where the start callback id must be an int32_t. The
    // `order` call below lacks its callback id altogether. Both must throw before a screen opens,
    // which the last check confirms.
    EXPECT_THROW(Void(*p, "showInterAds", {std::string("x"), int64_t{1}, int32_t{2}}),
                 VelaPlugin::NativeError);
    EXPECT_THROW(Void(*p, "order", {std::string("{}")}), VelaPlugin::NativeError);
    EXPECT_FALSE(p->Overlay().IsShowing());
}

// Interstitials -----------------------------------------------------------------

TEST_F(DesktopPluginTest, InterstitialAnswersStartWhenShownAndFinishWhenClosed) {
    // With a delay of 1 s, the close button must refuse presses during the first second. Id 1
    // belongs to the start of the screen and id 2 to its end.
    auto p = Make(R"({"InterCloseDelay":1})");
    Void(*p, "showInterAds", {std::string("StartLevel"), int32_t{1}, int32_t{2}});
    EXPECT_TRUE(recorder->answers.empty()) << "answered inside the call";
    auto& o = p->Overlay();
    EXPECT_EQ(o.Showing(), Kind::Interstitial);
    EXPECT_NE(o.ModalTexts().find("Advertisement"), std::string::npos);
    EXPECT_NE(o.ModalTexts().find("StartLevel"), std::string::npos);
    harness.Step();
    ASSERT_EQ(recorder->answers, (std::vector<Answer>{{1, "{}"}}));

    // Not closable before the delay.
    EXPECT_FALSE(o.CloseReady());
    EXPECT_FALSE(o.PressClose());
    // Half a second and one frame have passed, still short of 1 s. The next run of 0.55 s brings
    // the total to about 1.07 s, just past the delay.
    harness.Run(0.5);
    EXPECT_FALSE(o.PressClose());
    harness.Run(0.55);
    EXPECT_TRUE(o.CloseReady());
    EXPECT_TRUE(o.PressClose());
    EXPECT_FALSE(o.IsShowing());
    EXPECT_EQ(recorder->answers.size(), 1u) << "finish answered inside the press";
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{1, "{}"}, {2, "{}"}}));
    // The screen is gone, so a second press reports false and must not produce a second finish
    // answer for id 2. The five frames below would deliver one if it had been queued.
    EXPECT_FALSE(o.PressClose());
    harness.Step(5);
    EXPECT_EQ(recorder->answers.size(), 2u);
}

TEST_F(DesktopPluginTest, InterstitialClosesByATapAtTheDocumentedPlace) {
    auto p = Make(R"({"InterCloseDelay":0.5})");
    // A game button right under the close button must not get the tap.
    engine::Node* under = harness.engine().CreateNode("GameButton");
    under->SetSize({600, 400});
    // kClosePos is a point on the 1080 x 1920 screen, while the anchored position counts from the
    // centre. Subtracting {540, 960} converts one to the other: the screen's centre would become
    // {0, 0}. The button is thus centred right under the close button.
    under->SetAnchoredPosition(DesktopOverlays::kClosePos - engine::Vec2{540, 960});
    under->AddComponent<engine::Shape>()->raycastTarget = true;
    int gameClicks = 0;
    under->AddComponent<engine::Button>()->AddOnClick([&] { ++gameClicks; });

    // Start id -1 stands for no callback, so the list below holds the finish answer {7, "{}"} and
    // no entry for the start.
    Void(*p, "showInterAds", {std::string(""), int32_t{-1}, int32_t{7}});
    harness.Tap(DesktopOverlays::kClosePos);  // too early: nothing
    EXPECT_TRUE(p->Overlay().IsShowing());
    harness.Run(0.5);
    harness.Tap({100, 1800});  // the dimmed backdrop: nothing
    EXPECT_TRUE(p->Overlay().IsShowing());
    harness.Tap(DesktopOverlays::kClosePos);
    EXPECT_FALSE(p->Overlay().IsShowing());
    EXPECT_TRUE(recorder->answers.empty()) << "answered in the frame of the tap";
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{7, "{}"}}));
    // Covers all three taps so far: the early one, the one on the backdrop and the one that closed
    // the screen. None may pass through to the game, not even the tap that takes the screen away.
    EXPECT_EQ(gameClicks, 0);
    // With the screen gone, the game's button works again.
    harness.Tap(DesktopOverlays::kClosePos);
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(DesktopPluginTest, ScreensDrawAboveEverythingAndSurviveSceneLoads) {
    auto& e = harness.engine();
    // The scenes build nothing; they exist so that loading B replaces A while an ad is on screen.
    e.RegisterScene("A", [](engine::Engine&, engine::Node*) {});
    e.RegisterScene("B", [](engine::Engine&, engine::Node*) {});
    e.LoadScene("A");
    harness.Step();
    auto p = Make("{}");
    Void(*p, "showInterAds", {std::string("x"), int32_t{1}, int32_t{2}});
    engine::Node* layer = p->Overlay().Layer();
    ASSERT_NE(layer, nullptr);
    // Children of the persistent root outlive a scene load. Had the layer been placed in scene A,
    // loading B would take away the screen, and with it the answer the game is waiting for.
    EXPECT_EQ(layer->parent(), e.persistentRoot());
    auto* canvas = layer->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingLayer, DesktopOverlays::kSortingLayer);
    EXPECT_GT(canvas->sortingLayer, 0);
    e.LoadScene("B");
    harness.Step(2);
    // The same node, not a rebuilt one, and still the same interstitial. A layer made anew would
    // have lost the screen's state and its pending callback.
    EXPECT_EQ(p->Overlay().Layer(), layer);
    EXPECT_EQ(p->Overlay().Showing(), Kind::Interstitial);
    // The close button is what a press at its place hits.
    harness.Run(1.1);
    engine::Node* hit = e.events().Raycast(DesktopOverlays::kClosePos);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "CloseButton");
}

// Rewarded videos -------------------------------------------------------------------

TEST_F(DesktopPluginTest, VideoClosedBeforeTheEndIsNotRewarded) {
    auto p = Make(R"({"VideoSeconds":5})");
    EXPECT_TRUE(std::get<bool>(p->Call("isVideoAdsReady", {std::string("v")}, NativeType::Bool)));
    Void(*p, "showVideoAds", {std::string("shopDialog_star"), int32_t{3}, int32_t{4}});
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{3, "{}"}}));
    harness.Run(2);
    EXPECT_FALSE(p->Overlay().RewardEarned());
    // About 2 of the 5 seconds have passed, so 3 are left. The one extra frame from the Step above
    // takes the exact rest slightly below 3, and the text must still show 3.
    EXPECT_NE(p->Overlay().ModalTexts().find("Reward in 3 s"), std::string::npos)
        << p->Overlay().ModalTexts();
    harness.Tap(DesktopOverlays::kClosePos);  // usable at any time
    EXPECT_FALSE(p->Overlay().IsShowing());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 2u);
    EXPECT_EQ(recorder->answers[1].first, 4);
    // The default passed to OptBool is true, so an answer without a Status would fail this check.
    // The rewarded case below passes false for the same reason.
    EXPECT_EQ(JObject::Parse(recorder->answers[1].second)->Get("Status")->OptBool(true), false);
}

TEST_F(DesktopPluginTest, VideoWatchedToTheEndIsRewarded) {
    auto p = Make(R"({"VideoSeconds":2})");
    Void(*p, "showVideoAds", {std::string("hallBoard_freeDiamond"), int32_t{-1}, int32_t{9}});
    // 1.9 s is short of the 2 s length and the following 0.2 s takes it to 2.1 s, so the two
    // checks stand on either side of the moment the reward is earned.
    harness.Run(1.9);
    EXPECT_FALSE(p->Overlay().RewardEarned());
    harness.Run(0.2);
    EXPECT_TRUE(p->Overlay().RewardEarned());
    EXPECT_NE(p->Overlay().ModalTexts().find("Reward earned"), std::string::npos);
    // Earning the reward does not close the video. The screen stays until the press, and the
    // answer with the result follows a frame after it.
    EXPECT_TRUE(p->Overlay().PressClose());
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].first, 9);
    EXPECT_TRUE(JObject::Parse(recorder->answers[0].second)->Get("Status")->OptBool(false));
}

TEST_F(DesktopPluginTest, VideoReadinessComesFromTheSettings) {
    auto p = Make(R"({"VideoReady":false})");
    EXPECT_FALSE(std::get<bool>(p->Call("isVideoAdsReady", {std::string("v")}, NativeType::Bool)));
}

TEST_F(DesktopPluginTest, ScreensWaitInTurn) {
    // A delay of 0 lets the press below close the interstitial without any waiting.
    auto p = Make(R"({"InterCloseDelay":0})");
    Void(*p, "showInterAds", {std::string("a"), int32_t{1}, int32_t{2}});
    Void(*p, "showVideoAds", {std::string("b"), int32_t{3}, int32_t{4}});
    EXPECT_EQ(p->Overlay().Showing(), Kind::Interstitial);
    EXPECT_EQ(p->Overlay().Queued(), 1u);
    // The video waits in the queue, and its start answer must wait with it. After two frames, id 1
    // has been answered and id 3 has not.
    harness.Step(2);
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{1, "{}"}}));
    EXPECT_TRUE(p->Overlay().PressClose());
    EXPECT_EQ(p->Overlay().Showing(), Kind::Video);
    harness.Step();
    // One frame delivers both answers, in order: the end of the first screen (2) before the start
    // of the second (3). A game that pauses on start and resumes on finish would be left in the
    // wrong state if they came the other way round.
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{1, "{}"}, {2, "{}"}, {3, "{}"}}));
}

// Auto answers ----------------------------------------------------------------------

TEST_F(DesktopPluginTest, AutoAnswersNeedNoPresses) {
    auto p = Make(R"({"InterCloseDelay":0.5,"VideoSeconds":1,
                      "Auto":{"interstitial":"close","video":"watch","payment":"cancel",
                              "restore":"confirm"}})");
    Void(*p, "showInterAds", {std::string("a"), int32_t{1}, int32_t{2}});
    // 0.4 s is less than the 0.5 s delay, so just the start is answered. Another 0.2 s brings the
    // total to 0.6 s and the screen closes by itself; the finish answer needs one more frame.
    harness.Run(0.4);
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{1, "{}"}}));
    harness.Run(0.2);
    EXPECT_FALSE(p->Overlay().IsShowing());
    harness.Step();
    EXPECT_EQ(recorder->answers.back(), (Answer{2, "{}"}));

    Void(*p, "showVideoAds", {std::string("v"), int32_t{-1}, int32_t{3}});
    harness.Run(1.2);
    harness.Step();
    EXPECT_EQ(recorder->answers.back(), (Answer{3, R"({"Status":true})"}));

    // The two screens take turns, so the payment is cancelled first and the restore confirmed
    // after it. Three answers exist already (ids 1, 2 and 3), and four frames are enough to add
    // ids 4 and 5.
    Void(*p, "order", {PaymentRequest("o-1"), int32_t{4}});
    Void(*p, "restore", {PaymentRequest("o-2"), int32_t{5}});
    EXPECT_EQ(recorder->answers.size(), 3u);
    harness.Step(4);
    ASSERT_EQ(recorder->answers.size(), 5u);
    EXPECT_EQ(recorder->answers[3], (Answer{4, ""}));
    EXPECT_EQ(recorder->answers[4], (Answer{5, R"({"restored":true})"}));
}

TEST_F(DesktopPluginTest, AutoCloseOfAVideoIsNotRewarded) {
    auto p = Make(R"({"VideoSeconds":5,"Auto":{"video":"close"}})");
    Void(*p, "showVideoAds", {std::string("v"), int32_t{-1}, int32_t{3}});
    // Three frames are far less than the 5 s of the video: "close" ends it straight away, and the
    // answer says that nothing was earned. "watch" in the test above waits for the end instead.
    harness.Step(3);
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{3, R"({"Status":false})"}}));
}

TEST_F(DesktopPluginTest, UnknownAutoAnswersAreLoggedAndLeftToTheUser) {
    engine::LogCapture log;
    auto p = Make(R"({"Auto":{"payment":"maybe"},"VideoSeconds":"long"})");
    // Asking for the overlay makes sure the settings for the screens have been read before the log
    // is checked.
    p->Overlay();
    EXPECT_TRUE(log.Contains("Auto.payment is not one of the known answers"));
    EXPECT_TRUE(log.Contains("VideoSeconds is not a number of seconds"));
    Void(*p, "order", {PaymentRequest("o-1"), int32_t{4}});
    // An unknown word must not be taken for either confirm or cancel. After ten frames the payment
    // is still open and unanswered, waiting for a press.
    harness.Step(10);
    EXPECT_TRUE(recorder->answers.empty());
    EXPECT_EQ(p->Overlay().Showing(), Kind::Payment);
}

// Store ---------------------------------------------------------------------------

TEST_F(DesktopPluginTest, PaymentScreenShowsTheProductAndAPrice) {
    auto p = Make("{}");
    Void(*p, "order", {PaymentRequest("o-1"), int32_t{4}});
    std::string texts = p->Overlay().ModalTexts();
    EXPECT_NE(texts.find("550 stars"), std::string::npos) << texts;
    EXPECT_NE(texts.find("US$ 4.99"), std::string::npos) << texts;
    EXPECT_NE(texts.find("30.00"), std::string::npos) << texts;
    EXPECT_EQ(p->Overlay().Layer()->parent(), harness.engine().persistentRoot());
}

TEST_F(DesktopPluginTest, CancelledPaymentFailsInALaterFrame) {
    auto p = Make("{}");
    Void(*p, "order", {PaymentRequest("o-1"), int32_t{4}});
    harness.Step(2);
    EXPECT_TRUE(recorder->answers.empty());
    // The answer is made by the cancel alone: the two frames before it gave none. Empty content
    // means the payment failed, and the id tells the caller which one.
    harness.Tap(DesktopOverlays::kCancelPos);
    EXPECT_FALSE(p->Overlay().IsShowing());
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{4, ""}}));
    harness.Step(3);
    EXPECT_EQ(recorder->answers.size(), 1u);
}

TEST_F(DesktopPluginTest, PaymentWithoutABaseUrlFails) {
    // Takes the place of the network so the test can see whether a request was started. The
    // fixture cleared the preferences and the settings are empty, so there is no store address to
    // send one to.
    testing_support::FakeWebClient web;
    engine::LogCapture log;
    auto p = Make("{}");
    Void(*p, "order", {PaymentRequest("o-1"), int32_t{4}});
    // The press itself counts and returns true, although the payment then fails. The failure
    // reaches the game through the callback in the next frame, not through this result.
    EXPECT_TRUE(p->Overlay().PressConfirm());
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{4, ""}}));
    EXPECT_TRUE(web.started.empty());
    EXPECT_TRUE(log.Contains("VELA_BASE_URL is empty"));
}

TEST_F(DesktopPluginTest, PaymentThatIsNotAJsonObjectFailsWithoutAScreen) {
    auto p = Make("{}");
    Void(*p, "order", {std::string("not json"), int32_t{4}});
    EXPECT_FALSE(p->Overlay().IsShowing());
    // No screen opens, yet the caller still has a callback waiting, so it must get the failure
    // answer in a later frame.
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{4, ""}}));
}

TEST_F(DesktopPluginTest, ConfirmedPaymentIsReportedToTheStoreOnce) {
    testing_support::FakeWebClient web;
    // The address ends with a slash and the expected URL still has a single one before "store".
    // Other tests set the same address without it, so both forms have to work.
    engine::PlayerPrefs::SetString(DesktopStore::BASE_URL_KEY, "http://127.0.0.1:9/");
    auto p = Make("{}");
    // The id holds characters that have a meaning in a form body. It must arrive as a+b%26c%3Dd;
    // left as it is, the part after "&" would be read as a second field.
    Void(*p, "order", {PaymentRequest("a b&c=d"), int32_t{4}});
    harness.Tap(DesktopOverlays::kConfirmPos);
    ASSERT_EQ(web.started.size(), 1u);
    EXPECT_EQ(web.started[0]->method(), "POST");
    EXPECT_EQ(web.started[0]->url(), "http://127.0.0.1:9/store/confirm");
    EXPECT_EQ(web.started[0]->body(), "orderId=a+b%26c%3Dd");
    // Waiting for the store: the screen stays and cannot be cancelled.
    harness.Step(5);
    EXPECT_TRUE(p->Overlay().Confirming());
    EXPECT_FALSE(p->Overlay().PressCancel());
    EXPECT_FALSE(p->Overlay().PressConfirm());
    EXPECT_TRUE(recorder->answers.empty());
    // The reply arrives between frames. The next frame notices it and closes the screen, and the
    // frame after that answers the game, hence the two separate steps with a check between them.
    web.started[0]->Succeed(R"({"code":0,"status":"paid"})");
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 0u) << "answered in the frame the reply was seen";
    EXPECT_FALSE(p->Overlay().IsShowing());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].first, 4);
    auto answer = JObject::OptParse(recorder->answers[0].second, nullptr);
    ASSERT_NE(answer, nullptr);
    // The answer gives back the order id as the game sent it, not in its encoded form, together
    // with the status the store reported.
    EXPECT_EQ((*answer)["orderId"]->OptString(), "a b&c=d");
    EXPECT_EQ((*answer)["status"]->OptString(), "paid");
    harness.Step(5);
    EXPECT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(web.started.size(), 1u);
}

TEST_F(DesktopPluginTest, RefusedOrFailedConfirmationsFail) {
    testing_support::FakeWebClient web;
    engine::PlayerPrefs::SetString(DesktopStore::BASE_URL_KEY, "http://127.0.0.1:9");
    // The wall clock of the time-out follows the test's frames here.
    DesktopStore::SetClock([this] { return harness.engine().time().unscaledTime; });
    auto p = Make(R"({"StoreTimeoutSeconds":1})");
    struct Case {
        const char* name;
        std::function<void(testing_support::FakeWebRequest&)> reply;
    };
    // Five ways a confirmation can go wrong: no connection, an HTTP error, a reply whose code is
    // not 0, a reply that is not JSON, and silence. The game must get the same failure answer for
    // each.
    const Case cases[] = {
        {"transport error", [](auto& r) { r.Fail("Couldn't connect to server"); }},
        {"404", [](auto& r) { r.Fail("HTTP/1.1 404 Not Found", 404); }},
        {"non-zero code", [](auto& r) { r.Succeed(R"({"code":1,"msg":"Unknown order"})"); }},
        {"not json", [](auto& r) { r.Succeed("<html>"); }},
        {"no answer", [](auto&) {}},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->answers.clear();
        Void(*p, "order", {PaymentRequest("o-1"), id});
        ASSERT_TRUE(p->Overlay().PressConfirm());
        // Each payment starts its own request, so the last one started belongs to this case. The
        // id also changes from case to case, so an answer left over from an earlier payment would
        // not match.
        c.reply(*web.started.back());
        harness.Run(1.2);
        EXPECT_EQ(recorder->answers, (std::vector<Answer>{{id, ""}}));
        EXPECT_FALSE(p->Overlay().IsShowing());
        ++id;
    }
    // The last case never replied, so its request was still open when the time-out ended the
    // payment. It has to be aborted, or a late reply could arrive for a payment already reported
    // as failed.
    EXPECT_TRUE(web.started.back()->aborted()) << "the late transfer is stopped";
}

// The store's time-out runs on the wall clock: frames alone (a headless run
// steps them far faster than the network answers) never end a payment.
TEST_F(DesktopPluginTest, TheStoreTimeOutCountsWallClockTimeNotFrames) {
    testing_support::FakeWebClient web;
    engine::PlayerPrefs::SetString(DesktopStore::BASE_URL_KEY, "http://127.0.0.1:9");
    double now = 1000;
    // The time now moves when the test says so, independently of the frames. The limit is 2 s: 1.9
    // s must leave the payment waiting, and another 0.2 s, 2.1 s in all, must end it.
    DesktopStore::SetClock([&now] { return now; });
    auto p = Make(R"({"StoreTimeoutSeconds":2})");
    Void(*p, "order", {PaymentRequest("o-9"), int32_t{3}});
    ASSERT_TRUE(p->Overlay().PressConfirm());
    harness.Run(60);  // a minute of frames while the wall clock stands
    EXPECT_TRUE(recorder->answers.empty());
    EXPECT_TRUE(p->Overlay().Confirming());
    now += 1.9;
    harness.Step(2);
    EXPECT_TRUE(recorder->answers.empty());
    now += 0.2;
    harness.Step(2);
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{3, ""}}));
    EXPECT_TRUE(web.started.back()->aborted());
}

TEST_F(DesktopPluginTest, RestoreConfirmsOrCancels) {
    auto p = Make("{}");
    Void(*p, "restore", {PaymentRequest(""), int32_t{6}});
    EXPECT_EQ(p->Overlay().Showing(), Kind::Restore);
    EXPECT_NE(p->Overlay().ModalTexts().find("550 stars"), std::string::npos);
    // Unlike a payment, a restore needs no store address: none is set here and the confirmation
    // still succeeds. Confirming answers {"restored":true}, cancelling answers with empty content.
    harness.Tap(DesktopOverlays::kConfirmPos);
    harness.Step();
    Void(*p, "restore", {PaymentRequest(""), int32_t{7}});
    EXPECT_TRUE(p->Overlay().PressCancel());
    harness.Step();
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{6, R"({"restored":true})"}, {7, ""}}));
}

TEST_F(DesktopPluginTest, FormEncoding) {
    EXPECT_EQ(DesktopStore::FormEncode("Az09-_.~"), "Az09-_.~");
    // A space becomes "+", so a real "+" has to be written as %2B or the two could not be told
    // apart. The percent sign itself becomes %25.
    EXPECT_EQ(DesktopStore::FormEncode("a b+c&d=e/f%"), "a+b%2Bc%26d%3De%2Ff%25");
    // One character of three UTF-8 bytes. Each byte is escaped by itself, with upper-case hex
    // digits.
    EXPECT_EQ(DesktopStore::FormEncode("\xE6\x98\x9F"), "%E6%98%9F");
}

// Banner, native and float ads ---------------------------------------------------------

TEST_F(DesktopPluginTest, BannerIsAStripAtTheBottomUntilHidden) {
    auto p = Make("{}");
    Void(*p, "showBannerAds", {std::string("")});
    ASSERT_TRUE(p->Overlay().BannerShowing());
    engine::Node* banner = p->Overlay().Layer()->Find("Banner");
    ASSERT_NE(banner, nullptr);
    // The corner is taken from the node's own rectangle and carried through its world transform,
    // so the check holds for where the strip really ends up, whatever its anchors and pivot are.
    auto bl = banner->WorldTransform().Apply({banner->Rect().x, banner->Rect().y});
    EXPECT_NEAR(bl.x, 0, 0.5);
    EXPECT_NEAR(bl.y, 0, 0.5);
    EXPECT_NEAR(banner->Size().x, 1080, 0.5);
    EXPECT_NEAR(banner->Size().y, DesktopOverlays::kBannerHeight, 0.5);
    // It does not catch presses meant for the game.
    EXPECT_EQ(harness.engine().events().Raycast({540, 50}), nullptr);
    // BannerShowing must turn false inside the call, while the node is looked up after one more
    // frame, when its removal is due to be complete.
    Void(*p, "hideBannerAds");
    EXPECT_FALSE(p->Overlay().BannerShowing());
    harness.Step();
    EXPECT_EQ(p->Overlay().Layer()->Find("Banner"), nullptr);
}

TEST_F(DesktopPluginTest, NativeAndFloatAdsDrawTheirRectangle) {
    auto p = Make("{}");
    // The text is left|top|width|height as fractions of the screen, with top counted from the
    // upper edge. This one is the left half: x from 0 to 540 and y from 0 to 1920.
    Void(*p, "showNativeAds", {std::string("n"), std::string("0|0|0.5|1")});
    Void(*p, "showFloatAds", {std::string("f"), std::string("0.5|0|0.5|0.5")});
    auto& o = p->Overlay();
    ASSERT_TRUE(o.AdRectShowing(DesktopOverlays::Slot::Native));
    ASSERT_TRUE(o.AdRectShowing(DesktopOverlays::Slot::Float));
    // Returns the lower-left and upper-right corners on the screen, again through the world
    // transform, so both rectangles can be compared with plain coordinates.
    auto corners = [](engine::Node* n) {
        engine::RectF r = n->Rect();
        auto xf = n->WorldTransform();
        return std::pair{xf.Apply({r.x, r.y}), xf.Apply({r.x + r.w, r.y + r.h})};
    };
    auto [nMin, nMax] = corners(o.Layer()->Find("NativeAd"));
    EXPECT_NEAR(nMin.x, 0, 0.5);
    EXPECT_NEAR(nMin.y, 0, 0.5);
    EXPECT_NEAR(nMax.x, 540, 0.5);
    EXPECT_NEAR(nMax.y, 1920, 0.5);
    // The top-right quarter (y up: from 960 to 1920).
    auto [fMin, fMax] = corners(o.Layer()->Find("FloatAd"));
    EXPECT_NEAR(fMin.x, 540, 0.5);
    EXPECT_NEAR(fMin.y, 960, 0.5);
    EXPECT_NEAR(fMax.x, 1080, 0.5);
    EXPECT_NEAR(fMax.y, 1920, 0.5);
    // The two slots are independent: hiding the native ad must leave the float ad in place.
    Void(*p, "hideNativeAds");
    EXPECT_FALSE(o.AdRectShowing(DesktopOverlays::Slot::Native));
    EXPECT_TRUE(o.AdRectShowing(DesktopOverlays::Slot::Float));
    Void(*p, "hideFloatAds");
    EXPECT_FALSE(o.AdRectShowing(DesktopOverlays::Slot::Float));
}

TEST_F(DesktopPluginTest, BadAdRectanglesDrawNothing) {
    auto p = Make("{}");
    // Each text breaks one rule: too few or too many parts, a part that is not a number, a
    // negative or zero measure, nan, characters after a number, a value far outside the screen.
    // "0.5|0.5|0.6|0.2" has valid parts but reaches past the right edge, as 0.5 + 0.6 = 1.1.
    for (const char* bad :
         {"", "0|0|0.5", "0|0|0.5|1|2", "a|0|0.5|0.5", "0.5|0.5|0.6|0.2", "-0.1|0|0.5|0.5",
          "0|0|0|0.5", "0|0|nan|0.5", "0|0|0.5|0.5x", "1e9|0|0.5|0.5"}) {
        SCOPED_TRACE(bad);
        // Created anew for each text, so the message found below cannot be left over from the one
        // before.
        engine::LogCapture log;
        Void(*p, "showNativeAds", {std::string("n"), std::string(bad)});
        EXPECT_FALSE(p->Overlay().AdRectShowing(DesktopOverlays::Slot::Native));
        EXPECT_TRUE(log.Contains("showNativeAds: the ad rectangle is not"));
    }
    // A valid one replaced by a bad one is gone too.
    Void(*p, "showFloatAds", {std::string("f"), std::string("0|0|1|1")});
    // A refused rectangle also takes down the ad shown before it. Keeping the old one would leave
    // an ad at a place the game no longer asked for.
    Void(*p, "showFloatAds", {std::string("f"), std::string("x")});
    EXPECT_FALSE(p->Overlay().AdRectShowing(DesktopOverlays::Slot::Float));
}

TEST_F(DesktopPluginTest, AdRectangleText) {
    // Four different values, so that two parts swapped by the parser would show up.
    auto f = DesktopOverlays::ParseRect("0.1|0.2|0.3|0.4");
    ASSERT_TRUE(f);
    EXPECT_FLOAT_EQ(f->left, 0.1f);
    EXPECT_FLOAT_EQ(f->top, 0.2f);
    EXPECT_FLOAT_EQ(f->width, 0.3f);
    EXPECT_FLOAT_EQ(f->height, 0.4f);
    EXPECT_TRUE(DesktopOverlays::ParseRect("0,25|0|0,5|1"));             // a comma locale
    EXPECT_TRUE(DesktopOverlays::ParseRect("1E-05|0|0.5|1"));            // general form
    EXPECT_TRUE(DesktopOverlays::ParseRect("0.3333333|0|0.6666667|1"));  // rounding slack
    EXPECT_FALSE(DesktopOverlays::ParseRect("0|0|1.5|1"));
    EXPECT_FALSE(DesktopOverlays::ParseRect("0||1|1"));
}

// Account, pages, sharing, the app ----------------------------------------------------

TEST_F(DesktopPluginTest, LoginAnswersWithTheDeviceIdInALaterFrame) {
    auto p = Make("{}");
    std::string id = Str(p->Call("getDeviceID", {}, NativeType::String));
    Void(*p, "login", {std::string(R"({"autoVisitor":true})"), int32_t{8}});
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    auto answer = JObject::Parse(recorder->answers[0].second);
    EXPECT_EQ((*answer)["type"]->OptString(), "desktop");
    // The openid is the device id, so a player on the same data directory logs in as the same
    // account each time.
    EXPECT_EQ((*answer)["openid"]->OptString(), id);

    // A logout has no callback id, so it is reported as an event and not as an answer. It is
    // deferred to the next frame in the same way.
    Void(*p, "logout");
    EXPECT_TRUE(recorder->events.empty());
    harness.Step();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "User.Logout");
}

TEST_F(DesktopPluginTest, ShareCopiesTextAndUrlThroughTheHook) {
    std::vector<std::string> copied;
    DesktopPlugin::Options o;
    o.clipboard = [&](const std::string& t) { copied.push_back(t); };
    auto p = Make("{}", o);
    Void(
        *p, "share",
        {std::string("Try this"), std::string("/tmp/a.png"), std::string("https://example.com/g")});
    // Text and URL are joined by a newline and copied once. The picture's path, the second
    // argument, is left out.
    EXPECT_EQ(copied, (std::vector<std::string>{"Try this\nhttps://example.com/g"}));

    engine::LogCapture log;
    // Without a hook there is nowhere to copy to. The call is still recorded, and the log says why
    // nothing happened without repeating the shared text.
    auto q = Make("{}");
    Void(*q, "share", {std::string("secret words"), std::string(""), std::string("")});
    EXPECT_EQ(q->CallsOf("share").size(), 1u);
    EXPECT_TRUE(log.Contains("share: no clipboard"));
    EXPECT_FALSE(log.Contains("secret words"));
}

TEST_F(DesktopPluginTest, PagesOpenOnlyWebUrlsAndOnlyWhenAllowed) {
    std::vector<std::vector<std::string>> launched;
    DesktopPlugin::Options o;
    o.openBrowser = true;
    // Receives the command that would have been started, so the test can check it argument by
    // argument without opening a browser. Returning true reports a successful start.
    o.launcher = [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    };
    auto p = Make(R"({"ReviewURL":"https://store.example/app","UserCenterURL":""})", o);
    engine::LogCapture log;
    // Covers other schemes, URLs without a host, a space, a line break, and a text that starts
    // with a dash, which a program could take for an option.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/", "https://",
          "http:///path", "https://a.example/ b", "-https://x", "https://a.example/\n"}) {
        SCOPED_TRACE(bad);
        Void(*p, "openWebView", {std::string(bad)});
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(log.Contains("openWebView: refused a page that is not an http:// or https:// URL"));
    EXPECT_FALSE(log.Contains("passwd"));

    // The scheme is matched without regard to case, and the URL is passed on unchanged, query
    // included. The query must stay out of the log, as checked at the end.
    Void(*p, "openWebView", {std::string("HTTPS://example.com/feedback?token=SECRET")});
    Void(*p, "review");
    Void(*p, "openUserCenter");  // no page set: nothing
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0],
              (std::vector<std::string>{"xdg-open", "HTTPS://example.com/feedback?token=SECRET"}));
    EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", "https://store.example/app"}));
    EXPECT_FALSE(log.Contains("SECRET"));
}

TEST_F(DesktopPluginTest, HeadlessRunsNeverOpenTheBrowser) {
    int launched = 0;
    DesktopPlugin::Options o;  // openBrowser stays false
    // Counts its calls, so that even a single start would be noticed. The page is valid and a
    // review URL is set; what stops them is the option that was left off.
    o.launcher = [&](const std::vector<std::string>&) { return ++launched > 0; };
    auto p = Make(R"({"ReviewURL":"https://store.example/app"})", o);
    engine::LogCapture log;
    Void(*p, "openWebView", {std::string("https://example.com/")});
    Void(*p, "review");
    EXPECT_EQ(launched, 0);
    EXPECT_TRUE(log.Contains("the browser is off for this run"));
}

// The launcher itself, with harmless programs: no shell reads the
// arguments, and a missing program is reported.
TEST_F(DesktopPluginTest, SpawnPassesArgumentsWithoutAShell) {
    // The name holds a semicolon, a space and $(...). A shell would split it or run the part in
    // brackets, so a file with exactly this name shows that the text reached `touch` as one
    // argument.
    fs::path made = data.Path() / "a;b $(x)";
    ASSERT_TRUE(VelaPlugin::Desktop::DesktopBrowser::Spawn({"touch", made.string()}));
    // Spawn returns without waiting for the program, so the file may appear a little later. This
    // polls every 10 ms, at most 200 times, which makes about 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(made); ++i)
        ::usleep(10000);
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(VelaPlugin::Desktop::DesktopBrowser::OpenCommand("https://a.example/"),
              (std::vector<std::string>{"xdg-open", "https://a.example/"}));
#ifdef WC_TESTS_UNDER_EMULATOR
    // GTEST_SKIP returns from the test, so the last check does not run in such a build. The checks
    // above have run by then.
    GTEST_SKIP() << "missing program not checked: qemu-user runs posix_spawn's "
                    "clone(CLONE_VM | CLONE_VFORK) as a plain fork, so the child's exec "
                    "failure never reaches the parent";
#endif
    EXPECT_FALSE(VelaPlugin::Desktop::DesktopBrowser::Spawn({"no-such-program-wc-h3"}));
}

TEST_F(DesktopPluginTest, QuitAsksTheEngineToQuit) {
    auto p = Make("{}");
    EXPECT_FALSE(harness.engine().quitRequested());
    Void(*p, "quit");
    // The request is visible as soon as the call returns; no frame has to be stepped.
    EXPECT_TRUE(harness.engine().quitRequested());
}

TEST_F(DesktopPluginTest, DeviceOnlyServicesAreRecorded) {
    auto p = Make("{}");
    // 100 and 255 are plain numbers, but they have the same type as a callback id. Code that takes
    // any int32_t for an id would answer id 100 here, and the frames below would bring that answer
    // to light.
    Void(*p, "vibrator", {int32_t{100}, int32_t{255}});
    Void(*p, "initLeaderboard");
    Void(*p, "showLeaderboard", {std::string("lb")});
    Void(*p, "reportLeaderboard", {std::string("lb"), std::string("12")});
    Void(*p, "initAds");
    harness.Step(2);
    EXPECT_TRUE(recorder->answers.empty()) << "the vibration duration is not a callback id";
    // Five calls made above and the one from Make.
    EXPECT_EQ(p->Calls().size(), 6u);  // with setCallback
    EXPECT_EQ(p->CallsOf("vibrator").size(), 1u);
}

TEST_F(DesktopPluginTest, ArgumentValuesNeverReachTheLog) {
    testing_support::FakeWebClient web;
    engine::PlayerPrefs::SetString(DesktopStore::BASE_URL_KEY, "http://127.0.0.1:9");
    // Opened before the plug-in is made, so it covers start-up messages as well as the calls.
    engine::LogCapture log;
    auto p = Make("{}");
    auto request = JObject::Parse(PaymentRequest("ORDER-SECRET"));
    request->Add("name", "NAME-SECRET");
    Void(*p, "order", {request->ToString(), int32_t{1}});
    p->Overlay().PressConfirm();
    web.started.back()->Fail("HTTP/1.1 404 Not Found", 404);
    harness.Step(3);
    Void(*p, "login", {std::string(R"({"token":"LOGIN-SECRET"})"), int32_t{2}});
    Void(*p, "localNotification",
         {std::string("TITLE-SECRET"), std::string("MSG-SECRET"), int64_t{1}, false});
    // An unknown method is logged by name, which makes this the easiest place for its arguments to
    // slip into the message.
    Void(*p, "somethingNew", {std::string("ARG-SECRET")});
    harness.Step(3);
    // Every private value above contains the word SECRET, so one search covers the order, the
    // login, the notification and the unknown call. The next check shows that the log did receive
    // messages, so the search was not made on an empty text.
    EXPECT_FALSE(log.Contains("SECRET")) << log.Text();
    EXPECT_TRUE(log.Contains("payment failed: the store answered status 404"));
}

// Notifications ----------------------------------------------------------------------

TEST_F(DesktopPluginTest, NotificationsRoundTripThroughTheFile) {
    auto p = Make("{}");
    Void(*p, "localNotification",
         {std::string("Daily"), std::string("Come back"), int64_t{1700000000000}, true});
    Void(*p, "localNotification",
         {std::string("Once"), std::string("\u661f \"quoted\""), int64_t{1700000003600}, false});
    // From here on both sides write to the same file: the plug-in through its own calls and the
    // engine through this service. The returned owner is kept in a variable for as long as the
    // test uses the service.
    auto engineSide = DesktopLocalNotifications::Install();
    ASSERT_EQ(engine::LocalNotifications::Current(), engineSide.get());
    int64_t before = VelaPlugin::Desktop::NowEpochMillis();
    // The engine gives a delay in seconds, the plug-in a point in time in milliseconds. The file
    // stores the latter for both, so 24 * 3600 s must come back as `before` plus 86,400,000 ms,
    // give or take 5 s.
    engine::LocalNotifications::Current()->Send(24 * 3600, "Unlock letter", "We unlocked a letter",
                                                {0, 0.6f, 1, 1}, "message");

    fs::path file = data.Path() / DesktopNotificationFile::FILE_NAME;
    ASSERT_TRUE(fs::exists(file));
    auto root = JObject::Parse(*VelaPlugin::Desktop::ReadWholeFile(file));
    ASSERT_EQ(root->Get("notifications")->Count(), 3);

    // A new object that shares nothing with the plug-in, so the list must come from the disk.
    auto list = DesktopNotificationFile().Read();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].source, "plugin");
    EXPECT_EQ(list[0].title, "Daily");
    EXPECT_EQ(list[0].time, 1700000000000);
    EXPECT_TRUE(list[0].repeatDay);
    EXPECT_EQ(list[1].message, "\u661f \"quoted\"");
    EXPECT_FALSE(list[1].repeatDay);
    EXPECT_EQ(list[2].source, "engine");
    EXPECT_EQ(list[2].title, "Unlock letter");
    EXPECT_NEAR(static_cast<double>(list[2].time - before), 24 * 3600 * 1000.0, 5000);
    EXPECT_FLOAT_EQ(list[2].color.g, 0.6f);
    EXPECT_EQ(list[2].kind, "message");

    // Each service clears its own entries.
    Void(*p, "cleanNotification");
    list = p->Notifications().Read();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, "engine");
    engineSide->CancelAll();
    EXPECT_TRUE(p->Notifications().Read().empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(DesktopPluginTest, NotificationFileIsReplacedAtomically) {
    auto p = Make("{}");
    Void(*p, "localNotification", {std::string("A"), std::string("a"), int64_t{1}, false});
    fs::path file = data.Path() / DesktopNotificationFile::FILE_NAME;
    std::string before = *VelaPlugin::Desktop::ReadWholeFile(file);
    // No temporary file is left behind.
    for (auto& entry : fs::directory_iterator(data.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // A write that cannot complete leaves the old file as it was.
    fs::path tmp = file;
    // This must be exactly the temporary name the writer uses: the file's name, ".tmp." and the
    // process id. If the writer's naming changes, the write below succeeds and the test no longer
    // reaches the failure it is about.
    tmp += ".tmp." + std::to_string(::getpid());
    fs::create_directories(tmp);  // the temporary file cannot be made
    engine::LogCapture log;
    Void(*p, "localNotification", {std::string("B"), std::string("b"), int64_t{2}, false});
    EXPECT_TRUE(log.Contains("notifications.json: cannot"));
    EXPECT_EQ(*VelaPlugin::Desktop::ReadWholeFile(file), before);
    // Has to go before the next part, or the later write would fail in the same way.
    fs::remove_all(tmp);

    // A damaged file reads as empty and is replaced by the next change.
    data.Write(DesktopNotificationFile::FILE_NAME, "{\"notifications\": [");
    EXPECT_TRUE(p->Notifications().Read().empty());
    EXPECT_TRUE(log.Contains("notifications.json is damaged"));
    // The damaged text counts as an empty list, so the new file holds C alone. The earlier entry A
    // is lost with the damaged file.
    Void(*p, "localNotification", {std::string("C"), std::string("c"), int64_t{3}, false});
    auto list = p->Notifications().Read();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "C");
}

TEST_F(DesktopPluginTest, NotificationsWithoutADataDirectoryAreDropped) {
    // An empty path means that there is no data directory. Sending then logs a message and keeps
    // nothing, and reading gives an empty list instead of throwing.
    engine::Resources::SetDataDir({});
    engine::LogCapture log;
    DesktopLocalNotifications n;
    n.Send(10, "t", "m", {}, "message");
    EXPECT_TRUE(log.Contains("no data directory: notifications are not kept"));
    EXPECT_TRUE(n.File().Read().empty());
}

// Analytics ------------------------------------------------------------------------------

TEST_F(DesktopPluginTest, AnalyticsAreAppendedAsJsonLines) {
    auto sink = DesktopAnalytics::Install();
    ASSERT_EQ(engine::AnalyticsSink::Current(), sink.get());
    auto* a = engine::AnalyticsSink::Current();
    a->StartSession("td-key", "desktop");
    a->SetAccount("device-1", "none");
    // One parameter for each type a value can take here. "big" is the largest uint64_t and does
    // not fit an int64_t, while "small" is unsigned too but does fit.
    engine::AnalyticsSink::Params params{{"text", std::string("\u5f00\u5c40")},
                                         {"int", int64_t{-5}},
                                         {"big", uint64_t{18446744073709551615ull}},
                                         {"small", uint64_t{7}},
                                         {"real", 2.5}};
    a->Event("\u5f00\u5c40", params);
    a->Event("plain", std::nullopt);
    a->EndSession();
    // Each call above writes one line: start, account, two events, end.
    EXPECT_EQ(sink->Written(), 5);

    fs::path file = data.Path() / DesktopAnalytics::FILE_NAME;
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 5u);
    std::vector<std::string> kinds;
    for (auto& l : lines) {
        auto o = JObject::OptParse(l, nullptr);
        ASSERT_NE(o, nullptr) << l;
        // The time is in milliseconds. A time in seconds, about 1.7 billion, would fall far short
        // of this bound.
        EXPECT_GT((*o)["time"]->OptLong(0), 1600000000000) << l;
        kinds.push_back((*o)["kind"]->OptString());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"session_start", "account", "event", "event",
                                               "session_end"}));
    auto start = JObject::Parse(lines[0]);
    EXPECT_EQ((*start)["appKey"]->OptString(), "td-key");
    EXPECT_EQ((*start)["channel"]->OptString(), "desktop");
    auto account = JObject::Parse(lines[1]);
    EXPECT_EQ((*account)["id"]->OptString(), "device-1");
    EXPECT_EQ((*account)["name"]->OptString(), "none");
    auto event = JObject::Parse(lines[2]);
    EXPECT_EQ((*event)["id"]->OptString(), "\u5f00\u5c40");
    EXPECT_EQ(event->Get("params.text")->OptString(), "\u5f00\u5c40");
    EXPECT_EQ(event->Get("params.int")->OptLong(0), -5);
    EXPECT_EQ(event->Get("params.small")->OptLong(0), 7);
    // Read back as a double, since it is too large for a signed 64-bit integer. The literal is
    // rounded to the same double, so the comparison can be exact.
    EXPECT_DOUBLE_EQ(event->Get("params.big")->OptDouble(0), 18446744073709551615.0);
    EXPECT_DOUBLE_EQ(event->Get("params.real")->OptDouble(0), 2.5);
    auto plain = JObject::Parse(lines[3]);
    // An event without parameters leaves the key out instead of writing an empty object.
    EXPECT_TRUE((*plain)["params"]->IsNone());
    auto end = JObject::Parse(lines[4]);
    // The default of -1 makes a missing value fail, while 0 is allowed because the session may end
    // within the same moment.
    EXPECT_GE((*end)["seconds"]->OptDouble(-1), 0);

    // Append-only: a new sink (a new run) adds to the same file.
    DesktopAnalytics again;
    // This sink never started a session, so it has no length to report. The line is still written,
    // but without "seconds".
    again.EndSession();
    lines = Lines(file);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE((*JObject::Parse(lines[5]))["seconds"]->IsNone());
}

}  // namespace
