// The app's life as a phone runs it: SDL's app events go through the same
// handler the program's loop uses. Background saves the store before the
// pause hooks run, foreground resumes, termination quits and saves, low
// memory drops caches, a plug-in answer from another thread wakes a loop
// that waits for events; the safe area comes from the plug-in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppLifecycle.h"
#include "app/SafeArea.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativePlatform.h"
#include "engine/SettingsStore.h"
#include "json/JObject.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/BridgeTransport.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using app::AppLifecycle;
using app::Insets;
using app::SafeArea;
using VelaPlugin::Android::AndroidPlatform;

// Records the hooks and what the store file on disk held at each pause.
class Probe : public engine::Behaviour {
public:
    fs::path file;
    std::vector<std::string> journal;
    void OnApplicationPause(bool paused) override {
        engine::SettingsStore disk(file);
        disk.Load();
        journal.push_back(std::string(paused ? "pause" : "resume") +
                          " disk=" + std::to_string(disk.GetInt("level", -1)));
    }
    void OnApplicationQuit() override { journal.push_back("quit"); }
};

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        file = dir / "settings.store";
        eng = std::make_unique<engine::Engine>();
        eng->SetSettings(std::make_unique<engine::SettingsStore>(file));
        probe = eng->CreateNode("probe")->AddComponent<Probe>();
        probe->file = file;
        lifecycle = std::make_unique<AppLifecycle>(*eng);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        lifecycle.reset();
        eng.reset();
        engine::Log::SetStderr(true);
    }
    // Posts the events as SDL does and runs the loop's event poll.
    void Send(std::initializer_list<uint32_t> types) {
        for (uint32_t t : types) {
            SDL_Event e{};
            e.type = t;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e))
            lifecycle->HandleEvent(e);
    }
    int OnDisk(const std::string& key) {
        engine::SettingsStore disk(file);
        disk.Load();
        return disk.GetInt(key, -1);
    }

    testing_support::ScratchDir dir{"wc-lifecycle"};
    fs::path file;
    std::unique_ptr<engine::Engine> eng;
    Probe* probe = nullptr;
    std::unique_ptr<AppLifecycle> lifecycle;
};

using J = std::vector<std::string>;

TEST_F(AppLifecycleTest, BackgroundSavesTheStoreBeforePausingAndForegroundResumes) {
    int resumed = 0;
    lifecycle->onResume = [&] { ++resumed; };
    eng->settings().SetInt("level", 7);  // not saved yet
    // Android sends both background events; a second one changes nothing.
    Send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERBACKGROUND});
    EXPECT_TRUE(eng->paused());
    EXPECT_TRUE(lifecycle->InBackground());
    EXPECT_EQ(probe->journal, (J{"pause disk=7"}));
    EXPECT_EQ(resumed, 0);

    eng->settings().SetInt("level", 8);
    Send({SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND});
    EXPECT_FALSE(eng->paused());
    EXPECT_FALSE(lifecycle->InBackground());
    EXPECT_EQ(probe->journal, (J{"pause disk=7", "resume disk=7"}));
    EXPECT_EQ(resumed, 1);

    // The next trip saves what changed in between.
    Send({SDL_APP_WILLENTERBACKGROUND});
    EXPECT_EQ(probe->journal.back(), "pause disk=8");
}

TEST_F(AppLifecycleTest, TerminatingQuitsAndSavesAndNothingFollows) {
    eng->settings().SetInt("level", 3);
    Send({SDL_APP_TERMINATING});
    EXPECT_TRUE(lifecycle->Terminated());
    EXPECT_EQ(probe->journal, (J{"quit"}));
    EXPECT_EQ(OnDisk("level"), 3);
    Send({SDL_APP_TERMINATING, SDL_APP_WILLENTERBACKGROUND});
    EXPECT_EQ(probe->journal, (J{"quit"}));
    EXPECT_FALSE(eng->paused());
}

TEST_F(AppLifecycleTest, LowMemoryDropsCachesAndOtherEventsAreLeftAlone) {
    int drops = 0;
    lifecycle->onLowMemory = [&] { ++drops; };
    Send({SDL_APP_LOWMEMORY});
    EXPECT_EQ(drops, 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(lifecycle->HandleEvent(key));
    EXPECT_TRUE(probe->journal.empty());
    EXPECT_FALSE(eng->paused());
}

// The plug-in's side of the bridge: "ins" gives object 1, "getSafeArea"
// answers `safeArea` (a JSON text).
class FakeJava : public VelaPlugin::Android::BridgeTransport {
public:
    std::string safeArea;
    int calls = 0;
    std::string Invoke(const std::string& request) override {
        auto req = VelaPlugin::Data::Json::JObject::Parse(request);
        if ((*req)["op"]->OptString() == "static") return R"({"ok":true,"object":1})";
        if ((*req)["method"]->OptString() != "getSafeArea")
            return R"({"ok":false,"error":"no such method"})";
        ++calls;
        auto reply = VelaPlugin::Data::Json::JObject::Parse(R"({"ok":true})");
        reply->Add("value", safeArea);
        return reply->ToString();
    }
};

struct PlatformScope {
    ~PlatformScope() { VelaPlugin::NativePlatform::Install(nullptr); }
};

TEST_F(AppLifecycleTest, AnAnswerFromAnotherThreadWakesAWaitingLoop) {
    PlatformScope scope;
    auto platform = AndroidPlatform::Install(std::make_shared<FakeJava>());
    platform->SetWake(&AppLifecycle::Wake);
    std::thread java(
        [&] { platform->Deliver(1, AndroidPlatform::Kind::Event, 0, "User.Logout", "{}"); });
    // No timer is due: only the answer's wake event ends the wait.
    SDL_Event e{};
    const int got = SDL_WaitEventTimeout(&e, 60000);
    java.join();
    ASSERT_EQ(got, 1);
    EXPECT_EQ(e.type, AppLifecycle::WakeEventType());
    EXPECT_TRUE(lifecycle->HandleEvent(e));
    EXPECT_EQ(platform->Pump(), 1u);  // handed over on this thread
    EXPECT_EQ(platform->Pump(), 0u);
    platform->SetWake(nullptr);
}

TEST(SafeAreaTest, InsetsFromThePluginBecomeTheFitsSafeArea) {
    struct Case {
        std::string answer;
        Insets insets;
        engine::RectF rect;  // of a 1080 x 2400 screen
    };
    for (const Case& c : std::vector<Case>{
             {R"({"left":0,"top":96,"right":0,"bottom":48})", {0, 96, 0, 48}, {0, 48, 1080, 2256}},
             {R"({"left":120,"top":0,"right":80,"bottom":0})",
              {120, 0, 80, 0},
              {120, 0, 880, 2400}},
             {R"({"left":-5,"top":{},"bottom":1e999})", {}, {0, 0, 1080, 2400}},
             {"", {}, {0, 0, 1080, 2400}},
             {"[1,2,3,4]", {}, {0, 0, 1080, 2400}},
             {R"({"left":600,"right":600})", {600, 0, 600, 0}, {}},
         }) {
        const Insets in = SafeArea::Parse(c.answer);
        EXPECT_EQ(in, c.insets) << c.answer;
        EXPECT_EQ(SafeArea::Rect({1080, 2400}, in), c.rect) << c.answer;
    }
}

TEST(SafeAreaTest, RefreshAsksThePluginAndTellsWhetherTheInsetsChanged) {
    PlatformScope scope;
    EXPECT_EQ(SafeArea::Query(), Insets{});  // no plug-in: no insets
    auto java = std::make_shared<FakeJava>();
    AndroidPlatform::Install(java);
    SafeArea area;
    java->safeArea = R"({"left":0,"top":80,"right":0,"bottom":0})";
    EXPECT_TRUE(area.Refresh());
    EXPECT_EQ(area.insets(), (Insets{0, 80, 0, 0}));
    EXPECT_FALSE(area.Refresh());
    java->safeArea = "{}";
    EXPECT_TRUE(area.Refresh());
    EXPECT_EQ(area.insets(), Insets{});
    EXPECT_EQ(java->calls, 3);
}

}  // namespace
