// The Android bridge: requests as the Java side reads them, replies that
// are not answers, and answers posted from other threads that reach the
// game only when its main thread pumps them, in order and none lost.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/NativeError.h"
#include "json/JArray.h"
#include "json/JObject.h"
#include "platform/android/AndroidBridgeCodec.h"
#include "platform/android/AndroidPlatform.h"
#include "tests/client/ClientTestSupport.h"

namespace {

using VelaPlugin::NativeArgs;
using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeError;
using VelaPlugin::NativeResult;
using VelaPlugin::NativeType;
using VelaPlugin::Android::AndroidPlatform;
using VelaPlugin::Data::Json::JObject;
namespace Codec = VelaPlugin::Android::AndroidBridgeCodec;

// The Java side as a test: it answers requests like GameBridge.java and
// answers callbacks from a thread of its own, as the plug-in does.
class FakeJava : public VelaPlugin::Android::BridgeTransport {
public:
    // Request texts in order of arrival, for the tests to compare.
    std::vector<std::string> requests;
    // Weak, so that the transport does not keep alive the platform it was installed into.
    std::weak_ptr<AndroidPlatform> platform;
    std::vector<std::thread> threads;
    // The id the game sent with setCallback; answers are addressed to it.
    int32_t proxy = 0;

    // Destroying a thread that was not joined would end the program, so the destructor joins too.
    ~FakeJava() override { Join(); }
    void Join() {
        for (auto& t : threads)
            t.join();
        // Clearing the list lets Join run again, as it does after a test that has already called
        // it; joining the same thread twice would throw.
        threads.clear();
    }

    // Plays the Java side for one request. A static call yields the object handle 7, and later
    // calls must name that handle. A few methods have their own handling; the others get a default
    // value chosen by the result type the request asks for.
    std::string Invoke(const std::string& request) override {
        requests.push_back(request);
        auto req = JObject::Parse(request);
        std::string op = (*req)["op"]->OptString();
        if (op == "static") {
            if ((*req)["class"]->OptString() == "com.lumora.NativePluginBase" &&
                (*req)["method"]->OptString() == "ins")
                return R"({"ok":true,"object":7})";
            // Any other class or static method is refused, which the game sees as a NativeError.
            return R"({"ok":false,"error":"java.lang.ClassNotFoundException"})";
        }
        EXPECT_EQ((*req)["object"]->OptInt(0), 7);
        std::string method = (*req)["method"]->OptString();
        auto args = (*req)["args"]->OptArray();
        // Arguments arrive as type and value pairs, so the callback id is in "v" of the first one.
        if (method == "setCallback") proxy = (*(*args)[0])["v"]->OptInt(0);
        // The first argument of init is the id to answer under. The answer comes from another
        // thread, while the init call itself still gets its ordinary reply below.
        if (method == "init") {
            int32_t id = (*(*args)[0])["v"]->OptInt(-1);
            Later([this, id](AndroidPlatform& p) {
                p.Deliver(proxy, AndroidPlatform::Kind::Callback, id, "",
                          R"({"Config":{"TypeName":"android"}})");
            });
        }
        if (method == "getDeviceID") return R"({"ok":true,"value":"android-id-1"})";
        std::string result = (*req)["result"]->OptString();
        if (result == "bool") return R"({"ok":true,"value":false})";
        if (result == "int" || result == "long") return R"({"ok":true,"value":0})";
        // Void calls and strings without a special case end here; the codec reads a null string as
        // an empty one.
        return R"({"ok":true,"value":null})";
    }

    // Runs an answer on a new thread. The platform is locked before the thread starts, and the
    // captured pointer keeps it alive until the answer is delivered, so `platform` must be set
    // before a request needs this.
    void Later(std::function<void(AndroidPlatform&)> answer) {
        auto p = platform.lock();
        threads.emplace_back([p, answer = std::move(answer)] { answer(*p); });
    }
};

// Records what arrives as one text per call, such as "cb1:a" for a callback and "E3:17" for an
// event, together with the thread of the latest call.
struct RecordingProxy : NativeCallbackProxy {
    std::vector<std::string> got;
    std::thread::id thread;
    void onCallback(int32_t id, const std::string& content) override {
        thread = std::this_thread::get_id();
        got.push_back("cb" + std::to_string(id) + ":" + content);
    }
    void onEvent(const std::string& evt, const std::string& content) override {
        thread = std::this_thread::get_id();
        got.push_back(evt + ":" + content);
    }
};

// Installs the platform over a FakeJava for each test. The transport has to exist before the
// platform, so its pointer back is filled in afterwards, before the test body makes its first
// request.
class AndroidBridgeTest : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        java = std::make_shared<FakeJava>();
        platform = AndroidPlatform::Install(java);
        java->platform = platform;
    }
    void TearDown() override {
        // The answering threads must be finished before the base fixture takes the client down.
        java->Join();
        ClientFixture::TearDown();
    }
    std::shared_ptr<FakeJava> java;
    std::shared_ptr<AndroidPlatform> platform;
};

// The client boots over the bridge; its init answer, posted from the
// plug-in's thread, is handled only when the main thread pumps.
TEST_F(AndroidBridgeTest, ClientBootsWithAnAnswerFromAnotherThread) {
    auto* client = VelaPlugin::Client::Create();
    bool done = false;
    client->Init([&] { done = true; });
    java->Join();  // the answer is queued by now
    // The join proves that the answer was delivered, so these two checks show that delivery alone
    // does not run the handler.
    EXPECT_FALSE(done);
    EXPECT_FALSE(VelaPlugin::Client::IsInited());
    EXPECT_GE(platform->Pump(), 1u);
    EXPECT_TRUE(done);
    // This value comes from the JSON that FakeJava sends as its init answer.
    EXPECT_EQ(client->Config->TypeName, "android");
    EXPECT_EQ(platform->DeviceUniqueIdentifier(), "android-id-1");
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_GE(java->requests.size(), 3u);
    // The order matters: the plug-in object is fetched first, and the callback is registered on it
    // before anything can answer. The first proxy gets the id 1.
    EXPECT_EQ(java->requests[0],
              R"({"op":"static","class":"com.lumora.NativePluginBase","method":"ins"})");
    EXPECT_EQ(
        java->requests[1],
        R"({"op":"call","object":7,"method":"setCallback","args":[{"t":"callback","v":1}],"result":"void"})");
}

// Passes one argument of each kind. The quote in the string checks the escaping, and the long
// value does not fit in 32 bits. The lambda stands in for the platform's proxy numbering, and its
// 9 must appear as the callback's value.
TEST(AndroidBridgeCodecTest, ArgumentsCarryTheirJavaTypes) {
    auto proxy = std::make_shared<RecordingProxy>();
    NativeArgs args{std::string("t\"x"), int32_t{-3}, int64_t{1700000000000}, true, proxy};
    std::string text = Codec::CallRequest(2, "localNotification", args, NativeType::Bool,
                                          [&](const std::shared_ptr<NativeCallbackProxy>& p) {
                                              EXPECT_EQ(p, proxy);
                                              return 9;
                                          });
    EXPECT_EQ(text,
              R"({"op":"call","object":2,"method":"localNotification","args":[)"
              R"({"t":"string","v":"t\"x"},{"t":"int","v":-3},{"t":"long","v":1700000000000},)"
              R"({"t":"bool","v":true},{"t":"callback","v":9}],"result":"bool"})");
}

// The declared type selects how the value is read: 42 becomes an int32_t, the larger number an
// int64_t, and a null string an empty one. Object handles have their own decoder and their own
// field.
TEST(AndroidBridgeCodecTest, RepliesAreReadAsTheDeclaredType) {
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true,"value":true})", NativeType::Bool),
              NativeResult{true});
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true,"value":42})", NativeType::Int),
              NativeResult{int32_t{42}});
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true,"value":1700000000000})", NativeType::Long),
              NativeResult{int64_t{1700000000000}});
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true,"value":"s"})", NativeType::String),
              NativeResult{std::string("s")});
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true,"value":null})", NativeType::String),
              NativeResult{std::string()});
    EXPECT_EQ(Codec::DecodeResult(R"({"ok":true})", NativeType::Void), NativeResult{});
    EXPECT_EQ(Codec::DecodeObject(R"({"ok":true,"object":5})"), 5);
}

// A Java side that fails or answers nonsense fails the call, never hands
// the game a made-up value.
TEST(AndroidBridgeCodecTest, FailuresAndNonsenseThrow) {
    // Pairs a reply and the type it is read as with a part of the expected error message.
    struct Case {
        const char* reply;
        NativeType type;
        const char* message;
    } cases[] = {
        {"", NativeType::Void, "not a JSON object"},
        {"[true]", NativeType::Bool, "not a JSON object"},
        {"{}", NativeType::Void, "call failed"},
        {R"({"ok":false,"error":"java.lang.NoSuchMethodException: x"})", NativeType::Void,
         "NoSuchMethodException"},
        {R"({"ok":true,"value":"yes"})", NativeType::Bool, "not a bool"},
        {R"({"ok":true,"value":true})", NativeType::String, "not a string"},
        {R"({"ok":true})", NativeType::Int, "not a int"},
    };
    for (auto& c : cases) {
        try {
            Codec::DecodeResult(c.reply, c.type);
            // Reached only when decoding did not throw; it marks the test as failed and lets the
            // remaining cases run.
            ADD_FAILURE() << c.reply;
        } catch (const NativeError& e) {
            // Searches for a fragment, so the rest of the message may change freely.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.reply << " -> " << e.what();
        }
    }
    // A reply marked ok is still refused when it carries no handle.
    EXPECT_THROW(Codec::DecodeObject(R"({"ok":true})"), NativeError);
}

// Many plug-in threads answering at once: every answer arrives, each
// thread's in its own order, all on the pumping thread, and every post
// wakes the loop.
TEST_F(AndroidBridgeTest, AnswersFromManyThreadsArriveInOrderOnTheMainThread) {
    auto proxy = std::make_shared<RecordingProxy>();
    auto plugin = platform->CallStatic("com.lumora.NativePluginBase", "ins");
    // This call gives FakeJava the proxy id that the threads below deliver to.
    plugin->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(proxy)}, NativeType::Void);
    // Atomic, because the wake function can run on several delivering threads at once.
    std::atomic<int> wakes{0};
    platform->SetWake([&] { ++wakes; });
    constexpr int kThreads = 8, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread posts the numbers 0 to 249 under its own event name, "E0" to "E7".
            for (int i = 0; i < kEach; ++i)
                platform->Deliver(java->proxy, AndroidPlatform::Kind::Event, 0,
                                  "E" + std::to_string(t), std::to_string(i));
        });
    size_t pumped = 0;
    // Pumps while the threads are still posting, so queueing and handling overlap, until 2000
    // answers are counted.
    while (pumped < size_t(kThreads * kEach))
        pumped += platform->Pump();
    for (auto& t : threads)
        t.join();
    // With the threads joined nothing more can arrive, so an answer that was queued twice would
    // push the count above 2000 here.
    pumped += platform->Pump();
    EXPECT_EQ(pumped, size_t(kThreads * kEach));
    EXPECT_EQ(wakes.load(), kThreads * kEach);
    EXPECT_EQ(proxy->thread, std::this_thread::get_id());
    // Holds the next number expected from each thread. The threads may interleave freely, but the
    // numbers of one thread must rise without a gap.
    std::vector<int> next(kThreads, 0);
    for (auto& g : proxy->got) {
        // In "E3:17" the colon is at index 2, so one character is taken after the E, giving thread
        // 3; the text after the colon gives 17.
        int t = std::stoi(g.substr(1, g.find(':') - 1));
        EXPECT_EQ(std::stoi(g.substr(g.find(':') + 1)), next[t]++) << g;
    }
}

// An answer for a proxy the game never gave is dropped; a handler that
// throws does not swallow the answers queued behind it.
TEST_F(AndroidBridgeTest, UnknownProxiesAndFailingHandlersDoNotStopThePump) {
    struct Throwing : RecordingProxy {
        void onCallback(int32_t id, const std::string& content) override {
            // Records before it throws, so the failed answer still shows in the list checked
            // below.
            RecordingProxy::onCallback(id, content);
            if (id == 1) throw std::runtime_error("handler broke");
        }
    };
    auto proxy = std::make_shared<Throwing>();
    auto plugin = platform->CallStatic("com.lumora.NativePluginBase", "ins");
    plugin->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(proxy)}, NativeType::Void);
    // Has to exist before the pump runs, since the two messages are logged while it handles the
    // queue.
    engine::LogCapture log;
    // The id 99 was not handed out; the two answers after it use the registered one.
    platform->Deliver(99, AndroidPlatform::Kind::Callback, 5, "", "{}");
    platform->Deliver(java->proxy, AndroidPlatform::Kind::Callback, 1, "", "a");
    platform->Deliver(java->proxy, AndroidPlatform::Kind::Callback, 2, "", "b");
    // The count covers the dropped answer and the one whose handler threw, as well as the good
    // one.
    EXPECT_EQ(platform->Pump(), 3u);
    EXPECT_EQ(proxy->got, (std::vector<std::string>{"cb1:a", "cb2:b"}));
    EXPECT_TRUE(log.Contains("unknown callback proxy 99"));
    EXPECT_TRUE(log.Contains("handler broke"));
    // FakeJava refuses this class, and the refusal reaches the caller as an exception.
    EXPECT_THROW(platform->CallStatic("com.other.Plugin", "ins"), NativeError);
}

}  // namespace
