// The bridge through JNI into a real Java VM running the bridge's Java
// classes: the client boots on the stub plug-in, whose answers come from a
// Java thread; texts cross both ways intact; the safe area is the one the
// activity reported; Java failures fail the call.

#include <jni.h>

#include <chrono>
#include <thread>

#include "app/SafeArea.h"
#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/NativeError.h"
#include "json/JObject.h"
#include "platform/android/JniTransport.h"
#include "tests/client/ClientTestSupport.h"

namespace {

using VelaPlugin::NativeError;
using VelaPlugin::NativeResult;
using VelaPlugin::NativeType;
using VelaPlugin::Android::AndroidPlatform;
using VelaPlugin::Android::JniTransport;

// One VM per process: a VM cannot be created again once destroyed.
JavaVM* Vm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + WC_ANDROID_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // leave signals to the test
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

class JniBridgeTest : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        ASSERT_NE(Vm(), nullptr) << "no Java VM";
        platform = JniTransport::Install(Vm());
    }
    // Pumps until `done` holds, for at most five seconds of real time.
    bool PumpUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            platform->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::shared_ptr<AndroidPlatform> platform;
};

TEST_F(JniBridgeTest, ClientBootsOnTheStubPluginWithAnswersFromAJavaThread) {
    auto* client = VelaPlugin::Client::Create();
    bool done = false;
    client->Init([&] { done = true; });
    EXPECT_FALSE(done);  // nothing answers inside the call
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(VelaPlugin::Client::IsInited());
    EXPECT_EQ(client->Native->GetChannelName(), "android");
    EXPECT_FALSE(client->Native->IsVideoAdsReady("shop"));

    // A video shown through the stub is not watched: its finish pays nothing.
    std::string finish;
    client->Native->ShowVideoAds("shop", nullptr, [&](VelaPlugin::Data::Json::JObjectPtr o) {
        finish = o ? o->ToString() : "null";
    });
    ASSERT_TRUE(PumpUntil([&] { return !finish.empty(); }));
    EXPECT_EQ(finish, R"({"Status":false})");
}

TEST_F(JniBridgeTest, TextsAndNumbersCrossBothWaysIntact) {
    auto echo = platform->CallStatic("com.lumora.wordconnect.EchoObject", "ins");
    const char* texts[] = {"", "plain", "quote \" back\\slash\nnew line",
                           "\xE7\x99\xBB\xE5\xBD\x95 \xF0\x9F\x98\x80"};  // 登录 and an emoji
    for (const char* t : texts)
        EXPECT_EQ(echo->Call("echo", {std::string(t)}, NativeType::String),
                  NativeResult{std::string(t)})
            << t;
    EXPECT_EQ(echo->Call("echo", {int32_t{-7}}, NativeType::Int), NativeResult{int32_t{-7}});
    EXPECT_EQ(echo->Call("echo", {int64_t{1700000000123}}, NativeType::Long),
              NativeResult{int64_t{1700000000123}});
    EXPECT_EQ(echo->Call("echo", {true}, NativeType::Bool), NativeResult{true});
}

// The insets the activity reports to the stub plug-in are the game's safe
// area; they are read again on each query.
TEST_F(JniBridgeTest, TheSafeAreaIsWhatTheActivityLastReported) {
    JNIEnv* env = nullptr;
    ASSERT_EQ(Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    jclass plugin = env->FindClass("com/lumora/NativePluginBase");
    ASSERT_NE(plugin, nullptr);
    jmethodID set = env->GetStaticMethodID(plugin, "setSafeArea", "(IIII)V");
    ASSERT_NE(set, nullptr);
    env->CallStaticVoidMethod(plugin, set, 12, 96, 0, -4);  // negative: none
    EXPECT_EQ(app::SafeArea::Query(), (app::Insets{12, 96, 0, 0}));
    env->CallStaticVoidMethod(plugin, set, 0, 0, 0, 0);
    EXPECT_EQ(app::SafeArea::Query(), app::Insets{});
    env->DeleteLocalRef(plugin);
}

TEST_F(JniBridgeTest, JavaFailuresFailTheCall) {
    try {
        platform->CallStatic("com.lumora.NoSuchPlugin", "ins");
        ADD_FAILURE() << "no exception";
    } catch (const NativeError& e) {
        EXPECT_NE(std::string(e.what()).find("ClassNotFoundException"), std::string::npos)
            << e.what();
    }
    auto echo = platform->CallStatic("com.lumora.wordconnect.EchoObject", "ins");
    EXPECT_THROW(echo->Call("shout", {}, NativeType::Void), NativeError);
}

}  // namespace
