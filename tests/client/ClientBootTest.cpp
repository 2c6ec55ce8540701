// Client: boot to Inited with the desktop plug-in, the strict module
// sequence, restart, and the sequential walk it rests on.

#include <list>

#include "client/ads/AdsModule.h"
#include "client/analytics/AnalytcsModule.h"
#include "client/config/ClientConfig.h"
#include "client/config/ClientConfigError.h"
#include "client/core/AsyncExt.h"
#include "client/core/Client.h"
#include "client/core/Singleton.h"
#include "client/events/EventModule.h"
#include "client/iap/IAPModule.h"
#include "client/notification/NotificationModule.h"
#include "engine/Action.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/client/ClientTestSupport.h"

namespace {

using VelaPlugin::AsyncExt;
using VelaPlugin::BaseModule;
using VelaPlugin::Client;
using VelaPlugin::Desktop::DesktopPlatform;

TEST(AsyncExtTest, WalksInOrderOnlyWhenEachStepContinues) {
    std::list<int> items{1, 2, 3};
    std::string trace;
    std::function<void()> pending;
    // Item 1 continues at once, so item 2 runs inside the same call. Item 2 only stores its
    // continuation, so the walk returns with "12". Calling the stored function later runs item 3
    // and then the final callback.
    AsyncExt::ForEachAsync(
        items,
        [&](int& item, const std::function<void()>& next) {
            trace += std::to_string(item);
            if (item == 2)
                pending = next;  // finishes later
            else
                next();
        },
        [&] { trace += "!"; });
    EXPECT_EQ(trace, "12");
    pending();
    EXPECT_EQ(trace, "123!");

    std::vector<int> empty;
    bool done = false;
    // With nothing to walk, the final callback still runs, and before the call returns.
    AsyncExt::ForEachAsync(
        empty, [](int&, const std::function<void()>&) { FAIL(); }, [&] { done = true; });
    EXPECT_TRUE(done);
}

struct Tracked : VelaPlugin::Singleton<Tracked> {};

// The second component takes Ins over from the first. Destroying the older one must leave Ins
// alone, and only the loss of the current holder sets it to null. Each Destroy is followed by a
// frame because the removal takes effect at the end of a frame.
TEST(SingletonTest, NewestWinsAndOnlyItClears) {
    testing_support::Harness h;
    auto* a = h.engine().CreateNode("a")->AddComponent<Tracked>();
    auto* b = h.engine().CreateNode("b")->AddComponent<Tracked>();
    EXPECT_EQ(Tracked::Ins, b);
    h.engine().Destroy(a->node());
    h.Step();
    EXPECT_EQ(Tracked::Ins, b);
    h.engine().Destroy(b->node());
    h.Step();
    EXPECT_EQ(Tracked::Ins, nullptr);
}

// A module that records its steps in a shared trace and completes its Init
// at once or when the test says so.
struct RecordingModule : BaseModule {
    // The trace is kept by reference, so the string must outlive the module. The tests pass the
    // static one of SequencedClient.
    RecordingModule(std::string n, std::string& t, bool later) : name(n), trace(t), late(later) {}
    void Init(Callback cb) override {
        trace += "I" + name + " ";
        if (late)
            complete = cb;
        else
            cb();
    }
    void Ready() override { trace += "R" + name + " "; }
    void Destroy() override { trace += "D" + name + " "; }
    std::string name;
    std::string& trace;
    bool late;
    Callback complete;
};

// The real module sequence followed by recording modules.
struct SequencedClient : Client {
    // Static because the engine creates the component without arguments: a test fills these before
    // Init. They outlive each client, so the fixture clears them before every test.
    static inline std::string trace;
    static inline std::vector<std::shared_ptr<RecordingModule>> extra;
    void CreateModules() override {
        // The base call comes first so that the recording modules land behind the real ones and
        // start only after those have finished their Init.
        Client::CreateModules();
        for (auto& m : extra)
            AddModule(m);
    }
};

class ClientBootTest : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        SequencedClient::trace.clear();
        SequencedClient::extra.clear();
        settings.Write("desktop.json", R"({"Config":{"TypeName":"desk","SupportPay":true},
                                          "InitDelayFrames":3})");
        DesktopPlatform::Install({settings.Path() / "desktop.json"});
        // The counter is static so that the captureless lambda below can reach it, and it
        // therefore has to be reset for each test.
        firstRunEnds = 0;
        Client::EndFirstRun = [] { ++firstRunEnds; };
    }
    void TearDown() override {
        ClientFixture::TearDown();
        // The hook is global and would otherwise stay set for tests that run later.
        Client::EndFirstRun = nullptr;
    }
    // Does by hand what Client::Create would do for a plain Client: a node that survives scene
    // loads, the component on it, and Ins pointing to it. Init is left to the test.
    SequencedClient* CreateSequenced() {
        auto* node = harness.engine().CreateNode("Client");
        harness.engine().DontDestroyOnLoad(node);
        auto* c = node->AddComponent<SequencedClient>();
        Client::Ins = c;
        return c;
    }
    testing_support::ScratchDir settings;
    // How often a client ended the first run.
    static inline int firstRunEnds = 0;
};

TEST_F(ClientBootTest, BootsToInitedWhenThePluginAnswersInALaterFrame) {
    Client* client = Client::Create();
    EXPECT_EQ(client->node()->name(), "Client");
    int boots = 0;
    // Starts as true so that the check below also fails if the callback never runs.
    bool initedInsideCb = true;
    client->Init([&] {
        ++boots;
        initedInsideCb = Client::IsInited();
    });
    EXPECT_FALSE(Client::IsInited());
    // The plug-in answers after 3 frames, as InitDelayFrames says: 2 frames are too few and the
    // third one completes the boot.
    harness.Step(2);
    EXPECT_FALSE(Client::IsInited()) << "answered before the configured frame";
    harness.Step(1);
    EXPECT_TRUE(Client::IsInited());
    EXPECT_EQ(boots, 1);
    EXPECT_FALSE(initedInsideCb);
    EXPECT_EQ(client->Config->TypeName, "desk");
    EXPECT_TRUE(client->Config->SupportPay);
    EXPECT_EQ(client->Config->VersionCode, 1);  // from the packaged Config.json
    // More frames show that the boot callback is not repeated.
    harness.Step(5);
    EXPECT_EQ(boots, 1);
}

TEST_F(ClientBootTest, ModulesInitOneAfterAnotherThenReadyInOrder) {
    auto& t = SequencedClient::trace;
    SequencedClient::extra = {std::make_shared<RecordingModule>("A", t, false),
                              std::make_shared<RecordingModule>("B", t, true),
                              std::make_shared<RecordingModule>("C", t, false)};
    auto* client = CreateSequenced();
    client->Init([&] { t += "cb "; });
    harness.Step(3);  // the native answer: A runs, B waits
    EXPECT_EQ(t, "IA IB ");
    harness.Step(10);
    EXPECT_EQ(t, "IA IB ") << "C must wait for B";
    EXPECT_FALSE(Client::IsInited());
    // Everything that was waiting runs inside this call: the Init of C, then Ready for all modules
    // in list order, then the boot callback.
    SequencedClient::extra[1]->complete();
    EXPECT_EQ(t, "IA IB IC RA RB RC cb ");
    EXPECT_TRUE(Client::IsInited());
    // The real sequence comes first (bridge, event bus, ads, analytics,
    // [login], purchases, notifications), the appended modules last.
    const auto& mods = client->Modules();
    // Six named modules and three appended ones make at least 9. The login module is optional, so
    // the later ones are counted from the end: with 9 modules, purchases are at 4, notifications
    // at 5 and the appended ones at 6 to 8.
    ASSERT_GE(mods.size(), 9u);
    EXPECT_EQ(mods[0], client->Native);
    EXPECT_EQ(mods[1], client->Event);
    EXPECT_EQ(mods[2], client->Ads);
    EXPECT_EQ(mods[3], client->Analytcs);
    size_t n = mods.size();
    EXPECT_EQ(mods[n - 5], client->IAP);
    EXPECT_EQ(mods[n - 4], client->Notification);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(mods[n - 3 + i], SequencedClient::extra[i]);
}

TEST_F(ClientBootTest, WithoutAnInitAnswerNothingElseStarts) {
    // Replaces the file written in SetUp after the platform was installed, and the new delay still
    // applies. The native bridge is the first module, so without its answer neither A nor the boot
    // callback gets a turn.
    settings.Write("desktop.json", R"({"InitDelayFrames":100000})");
    auto& t = SequencedClient::trace;
    SequencedClient::extra = {std::make_shared<RecordingModule>("A", t, false)};
    auto* client = CreateSequenced();
    client->Init([&] { t += "cb "; });
    harness.Step(5);
    EXPECT_EQ(t, "");
    EXPECT_FALSE(Client::IsInited());
}

// Restart: the old client's modules get Destroy once, its shutdown ends
// the first run, and the "Menu" scene's fresh client becomes Ins.
TEST_F(ClientBootTest, RestartReplacesTheClient) {
    auto& t = SequencedClient::trace;
    SequencedClient::extra = {std::make_shared<RecordingModule>("A", t, false)};
    Client* fresh = nullptr;
    harness.engine().RegisterScene("Menu", [&](engine::Engine&, engine::Node*) {
        fresh = Client::Create();
        fresh->Init(nullptr);
    });
    // Unlike the client's node, this one is not kept across scene loads, so it must be gone after
    // the restart.
    harness.engine().CreateNode("screen");  // a root object of the scene
    auto* old = CreateSequenced();
    old->Init(nullptr);
    harness.Step(3);
    ASSERT_TRUE(Client::IsInited());
    // Taken now because the old client no longer exists when the ids are compared at the end.
    std::string deviceId = old->Native->GetDeviceID();

    // Restarted from inside a frame, as a button or a patch completion does.
    harness.engine().scheduler().Run(engine::Call([&] {
        old->RestartGame();
        EXPECT_EQ(Client::Ins, old) << "destruction happens at the end of the frame";
    }));
    // Two frames are enough to destroy the old client and build the new one, but not for its 3
    // frame delay, so the fresh client exists and is not yet inited.
    harness.Step(2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Client::Ins, fresh);
    // The scene creates a plain Client, without the recording modules, so the trace holds only the
    // life of the old one.
    EXPECT_EQ(t, "IA RA DA ");
    EXPECT_EQ(firstRunEnds, 1);
    EXPECT_EQ(harness.root()->Find("screen"), nullptr);
    EXPECT_FALSE(Client::IsInited());
    harness.Step(3);
    EXPECT_TRUE(Client::IsInited());
    EXPECT_EQ(fresh->Native->GetDeviceID(), deviceId);
}

// Without a usable Config.json the client cannot start and leaves nothing.
TEST_F(ClientBootTest, CreateFailsWithoutConfiguration) {
    testing_support::ScratchDir emptyAssets;
    engine::Resources::SetAssetsRoot(emptyAssets.Path());
    EXPECT_THROW(Client::Create(), VelaPlugin::ClientConfigError);
    // Gives the engine a frame to remove what the failed Create had already built.
    harness.Step();
    EXPECT_EQ(Client::Ins, nullptr);
    EXPECT_EQ(harness.engine().persistentRoot()->Find("Client"), nullptr);
}

TEST_F(ClientBootTest, SecondCreateOwnsIns) {
    Client* first = Client::Create();
    Client* second = Client::Create();
    EXPECT_EQ(Client::Ins, second);
    // The older client no longer holds Ins, so its destruction must not clear the pointer to the
    // second one.
    first->Destroy();
    harness.Step();
    EXPECT_EQ(Client::Ins, second);
}

}  // namespace
