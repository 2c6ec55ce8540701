// The native bridge: callback ids, answers and events that are not JSON
// objects, the init answer, the device id and the call formats.

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/core/Defines.h"
#include "client/native/NativeDelegate.h"
#include "client/native/NativeModule.h"
#include "engine/NativeError.h"
#include "online/crypto/SecurePrefs.h"
#include "tests/client/ClientTestSupport.h"

namespace {

using VelaPlugin::Client;
using VelaPlugin::NativeDelegate;
using VelaPlugin::NativeModule;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;

// A null handler yields -1 and uses up no id, which is why the two registrations after it still
// get 1 and 2. The answer to id 1 consumes its entry, the repeat and id 7 find none, and id 2
// stays as the one pending callback.
TEST(NativeDelegateTest, CallbackIdsAreOneShotAndCountFromOne) {
    NativeDelegate d;
    EXPECT_EQ(d.WrapCallback(nullptr), -1);
    int runs = 0;
    EXPECT_EQ(d.WrapCallback([&](JObjectPtr) { ++runs; }), 1);
    EXPECT_EQ(d.WrapCallback([&](JObjectPtr) { ++runs; }), 2);
    d.OnCallback(1, "{}");
    d.OnCallback(1, "{}");  // already used
    d.OnCallback(7, "{}");  // never registered
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(d.PendingCallbacks(), 1u);
}

// Whatever is not a JSON object text reaches callbacks and events as null.
TEST(NativeDelegateTest, ContentThatIsNotAnObjectArrivesAsNull) {
    struct Case {
        const char* content;
        bool object;
    } cases[] = {{R"({"Status":true})", true},
                 {"{}", true},
                 {"", false},
                 {"null", false},
                 {"[1]", false},
                 {"\"text\"", false},
                 {"{broken", false},
                 {"42", false}};
    for (auto& c : cases) {
        NativeDelegate d;
        // The result starts non-null, so a null seen afterwards must have been put there by the
        // callback. For rows that expect an object, `ran` is the proof that the start value was
        // replaced.
        JObjectPtr got = std::make_shared<JObject>();
        bool ran = false;
        // The handler is registered while the arguments are evaluated, so its id exists before
        // OnCallback looks it up. Delivery is synchronous: the next line already reads the result.
        d.OnCallback(d.WrapCallback([&](JObjectPtr o) { ran = true, got = o; }), c.content);
        EXPECT_TRUE(ran) << c.content;
        EXPECT_EQ(got != nullptr, c.object) << c.content;

        int events = 0;
        JObjectPtr evtGot = std::make_shared<JObject>();
        d.RegisterEvent("E", [&](JObjectPtr o) { ++events, evtGot = o; });
        d.OnEvent("E", c.content);
        EXPECT_EQ(events, 1) << c.content;
        EXPECT_EQ(evtGot != nullptr, c.object) << c.content;
    }
}

// The first event runs both handlers in registration order ("ab"), although its content is not
// JSON. After the first handler is removed, the second event adds just "b", giving "abb". Removing
// under an unknown name and raising an event without handlers both have no effect.
TEST(NativeDelegateTest, EventHandlersRunInOrderAndCanBeRemoved) {
    NativeDelegate d;
    std::string order;
    auto a = d.RegisterEvent("User.Logout", [&](JObjectPtr) { order += "a"; });
    d.RegisterEvent("User.Logout", [&](JObjectPtr) { order += "b"; });
    d.OnEvent("User.Logout", "ignored");
    d.RemoveEvent("User.Logout", a);
    d.RemoveEvent("Unknown", a);
    d.OnEvent("User.Logout", "{}");
    d.OnEvent("Other", "{}");
    EXPECT_EQ(order, "abb");
}

class NativeModuleTest : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        // The base set-up has to come first. The platform is kept because tests script the
        // plug-in's replies and read its recorded calls through it.
        platform = InstallScripted();
    }
    // Boots the native module and answers its init request with `answer`.
    // Every boot uses a new client, as after a restart.
    bool Boot(const std::string& answer) {
        client = Client::Create();
        // The completion writes to this local by reference, so it must run before Boot returns. It
        // does so inside onCallback, which makes the return value tell whether the answer finished
        // the start-up.
        bool done = false;
        client->Init([&] { done = true; });
        EXPECT_FALSE(done);  // nothing answers inside the call
        platform->plugin->proxy->onCallback(platform->plugin->InitId(), answer);
        return done;
    }
    std::shared_ptr<client_test::ScriptedPlatform> platform;
    Client* client = nullptr;
};

TEST_F(NativeModuleTest, InitSendsProxyThenInitAndAppliesTheAnswer) {
    ASSERT_TRUE(Boot(R"({"Config":{"TypeName":"gp","SupportPay":true},"LoginData":{"uid":"7"}})"));
    // This guards the two index accesses below. It asks for at least two calls, not exactly two,
    // because start-up may go on to make others.
    ASSERT_GE(platform->plugin->calls.size(), 2u);
    EXPECT_EQ(platform->plugin->calls[0].method, "setCallback");
    EXPECT_EQ(platform->plugin->calls[1].method, "init");
    // Init is the first to register a callback with its delegate, so it gets id 1. Later tests
    // count on from there.
    EXPECT_EQ(platform->plugin->InitId(), 1);
    EXPECT_EQ(client->Config->TypeName, "gp");
    EXPECT_TRUE(client->Config->SupportPay);
    EXPECT_EQ(client->Native->InitLoginData()->ToString(), R"({"uid":"7"})");
    EXPECT_TRUE(Client::IsInited());
}

// An answer that is not an object, or has no "Config" object, starts up
// as an empty one: native flags false, TypeName kept, no LoginData. The
// login token of an answer never reaches the log.
TEST_F(NativeModuleTest, MalformedInitAnswerDoesNotStopStartUp) {
    struct Case {
        const char* answer;
        bool logsError;
    } cases[] = {{"not json", true},
                 {"[]", true},
                 {"{}", false},
                 {R"({"Config":"x","LoginData":"tok-SECRET"})", false}};
    for (auto& c : cases) {
        // The capture starts before Boot so that it sees what start-up logs while handling the
        // answer.
        engine::LogCapture log;
        bool done = Boot(c.answer);
        EXPECT_TRUE(done) << c.answer;
        EXPECT_FALSE(client->Config->SupportPay) << c.answer;
        // In the last row "LoginData" is a string, and it is dropped just like a missing one. That
        // row logs no error because the answer itself is an object and just its members have other
        // types.
        EXPECT_EQ(client->Native->InitLoginData(), nullptr) << c.answer;
        EXPECT_EQ(client->Config->TypeName, "test") << c.answer;
        EXPECT_EQ(log.Contains("init answer is not a JSON object"), c.logsError) << c.answer;
        EXPECT_FALSE(log.Contains("tok-SECRET"));
        // Even when the error is logged, the text of the rejected answer stays out of the message.
        EXPECT_FALSE(log.Contains("not json"));
    }
}

TEST_F(NativeModuleTest, LateAnswersOfAnOldDispatcherAreIgnored) {
    ASSERT_TRUE(Boot("{}"));
    int runs = 0;
    // Init took id 1, so this order waits under id 2. The second Init starts a new count that has
    // reached just 1, so an answer to 2 matches nothing and the old handler does not run.
    client->Native->Order(nullptr, [&](JObjectPtr) { ++runs; });  // id 2
    // A fresh Init (as after a restart) restarts the ids at 1.
    client->Native->Init([] {});
    EXPECT_EQ(client->Native->Delegate()->LastCallbackID(), 1);
    platform->plugin->proxy->onCallback(2, "{}");
    EXPECT_EQ(runs, 0);
}

TEST_F(NativeModuleTest, CallFormats) {
    ASSERT_TRUE(Boot("{}"));
    auto& p = *platform->plugin;
    using Args = VelaPlugin::NativeArgs;
    client->Native->Login(nullptr, nullptr);
    // A null extension object goes out as the text "{}", and a null callback as -1. No id is used
    // up, so the next login gets 2 and the video's finish callback below gets 3.
    EXPECT_EQ(p.Last("login")->args, (Args{std::string("{}"), int32_t{-1}}));
    auto ext = JObject::Parse(R"({"autoVisitor":true})");
    client->Native->Login(ext, [](JObjectPtr) {});
    EXPECT_EQ(p.Last("login")->args, (Args{std::string(R"({"autoVisitor":true})"), int32_t{2}}));
    client->Native->ShowVideoAds("shopDialog_star", nullptr, [](JObjectPtr) {});
    EXPECT_EQ(p.Last("showVideoAds")->args,
              (Args{std::string("shopDialog_star"), int32_t{-1}, int32_t{3}}));
    // The time needs a 64-bit argument: 1700000000000 is far above the 32-bit maximum of
    // 2147483647.
    client->Native->LocalNotification("t", "m", int64_t{1700000000000}, true);
    EXPECT_EQ(p.Last("localNotification")->args,
              (Args{std::string("t"), std::string("m"), int64_t{1700000000000}, true}));
    // In TV mode no page is opened through the plug-in.
    client->Config->TVMode = true;
    std::string shown;
    // The opener is static and captures a local by reference, so it is reset right after the call;
    // otherwise it would outlive `shown` and reach later tests.
    NativeModule::QRCodeOpener = [&](const std::string& url) { shown = url; };
    client->Native->OpenWebView("https://example.invalid/help");
    NativeModule::QRCodeOpener = nullptr;
    EXPECT_EQ(p.Count("openWebView"), 0);
    EXPECT_EQ(shown, "https://example.invalid/help");
}

TEST_F(NativeModuleTest, DeviceIdFallsBackCleansAndIsStoredOnce) {
    ASSERT_TRUE(Boot("{}"));
    struct Case {
        const char* answer;
        const char* expected;
    } cases[] = {{"00000000-0000-0000-0000-000000000000", "engine-device-id"},
                 {" 0000 0000-0000-0000-0000-000000000000 ", "engine-device-id"},
                 {"", "engine-device-id"},
                 {"  ab c-1 ", "abc-1"}};
    for (auto& c : cases) {
        // Both the stored id and the module's static state must go before a row, or the id found
        // for the previous row would be returned without asking the plug-in.
        engine::PlayerPrefs::DeleteAll();
        NativeModule::ResetForTests();
        platform->plugin->strings["getDeviceID"] = c.answer;
        // Blanks are removed inside the id too, so "  ab c-1 " becomes "abc-1". Cleaning comes
        // before the id is judged: the second row differs from the first just by its blanks and
        // ends in the same fallback.
        EXPECT_EQ(client->Native->GetDeviceID(), c.expected) << c.answer;
        EXPECT_EQ(SecurePrefs::GetString(VelaPlugin::Defines::SettingUDID), c.expected);
    }
    // Stored: a new process asks the store, not the plug-in.
    NativeModule::ResetForTests();
    // The store still holds "abc-1" from the last row. An unchanged count shows that the value
    // came from there, since the plug-in's scripted reply would clean to the same text.
    int asked = platform->plugin->Count("getDeviceID");
    EXPECT_EQ(client->Native->GetDeviceID(), "abc-1");
    EXPECT_EQ(platform->plugin->Count("getDeviceID"), asked);
}

TEST_F(NativeModuleTest, DeviceInfoThatIsNotAnObjectIsEmpty) {
    ASSERT_TRUE(Boot("{}"));
    platform->plugin->strings["getDeviceInfo"] = "oops";
    EXPECT_EQ(client->Native->GetDeviceInfo()->ToString(), "{}");
    // The same client sees the changed reply, so device info is asked for again on a new call and
    // not cached like the device id.
    platform->plugin->strings["getDeviceInfo"] = R"({"model":"X"})";
    EXPECT_EQ(client->Native->GetDeviceInfo()->ToString(), R"({"model":"X"})");
}

// This needs no fixture: with no platform installed, the module is built without trouble and the
// failure comes from Init as an exception, not as a completion that fails to run.
TEST(NativeModuleWithoutPlatform, CallsFail) {
    VelaPlugin::NativePlatform::Install(nullptr);
    NativeModule::ResetForTests();
    NativeModule m;
    EXPECT_THROW(m.Init([] {}), VelaPlugin::NativeError);
}

}  // namespace
