// The client with its service modules: boot to Inited (over the fake
// plug-in and over the desktop plug-in), the module order, and the effects
// of pause and resume.

#include <fstream>

#include "client/ads/AdsModule.h"
#include "client/analytics/AnalytcsModule.h"
#include "client/config/ClientConfig.h"
#include "client/events/EventModule.h"
#include "client/iap/IAPModule.h"
#include "client/notification/NotificationModule.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/client_modules/ModulesTestSupport.h"

namespace {

using namespace VelaPlugin;
using modules_test::Trace;
using testing_support::ScratchDir;

class ModulesBootTest : public modules_test::ModulesFixture {
protected:
    static std::shared_ptr<NotificationInfo> Daily(const std::string& title, int hour) {
        auto info = std::make_shared<NotificationInfo>();
        info->Title = title;
        info->Time.Hour = hour;
        return info;
    }
};

TEST_F(ModulesBootTest, BootsWithEveryModuleInOrder) {
    bool initedInsideCb = true;
    int boots = 0;
    Client* c = Boot([&] {
        ++boots;
        initedInsideCb = Client::IsInited();
    });
    EXPECT_TRUE(Client::IsInited()) << "every module completes at once here";
    EXPECT_EQ(boots, 1);
    EXPECT_FALSE(initedInsideCb);
    ASSERT_TRUE(c->Native && c->Event && c->Ads && c->Analytcs && c->IAP && c->Notification);
    const auto& mods = c->Modules();
    ASSERT_GE(mods.size(), 6u);
    EXPECT_EQ(mods[0], c->Native);
    EXPECT_EQ(mods[1], c->Event);
    EXPECT_EQ(mods[2], c->Ads);
    EXPECT_EQ(mods[3], c->Analytcs);
    // The login module, when built, sits between analytics and purchases.
    EXPECT_EQ(mods[mods.size() - 2], c->IAP);
    EXPECT_EQ(mods.back(), c->Notification);
    // What the modules asked of the plug-in at start-up, in order.
    EXPECT_EQ(plugin().Methods(
                  {"getDeviceID", "getTDAppID", "getChannelName", "getPkgType", "getDeviceInfo"}),
              (std::vector<std::string>{"setCallback", "init", "cleanNotification", "initAds"}));
}

TEST_F(ModulesBootTest, WithoutTheInitAnswerNoServiceModuleStarts) {
    plugin().initAnswer.reset();
    Boot();
    harness.Step(5);
    EXPECT_FALSE(Client::IsInited());
    EXPECT_EQ(plugin().Count("initAds"), 0);
    EXPECT_EQ(plugin().Count("cleanNotification"), 0);
    EXPECT_TRUE(sink->calls.empty());
    // Pause and resume are ignored before start-up has finished.
    Client::Ins->Notification->AddRepeat(Daily("daily", 9));
    harness.engine().Pause(true);
    harness.engine().Pause(false);
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(plugin().Count("localNotification"), 0);
    EXPECT_EQ(plugin().Count("cleanNotification"), 0);

    plugin().Answer(plugin().Last("init")->Int(0), "{}");
    EXPECT_TRUE(Client::IsInited());
    EXPECT_EQ(plugin().Count("initAds"), 1);
}

TEST_F(ModulesBootTest, PauseEndsTheSessionThenSchedulesResumeStartsThenCleans) {
    Client* c = Boot();
    c->Notification->AddRepeat(Daily("morning", 9));
    c->Notification->AddRepeat(Daily("evening", 20));
    Trace trace;
    sink->trace = &trace;
    plugin().trace = &trace;
    sink->calls.clear();

    harness.engine().Pause(true);
    EXPECT_EQ(trace, (Trace{"sdk:end", "plugin:localNotification", "plugin:localNotification"}));
    EXPECT_TRUE(plugin().Last("localNotification")->Bool(3));

    trace.clear();
    plugin().strings["getTDAppID"] = "td-resumed";
    harness.engine().Pause(false);
    EXPECT_EQ(trace, (Trace{"plugin:getTDAppID", "plugin:getChannelName", "sdk:start",
                            "plugin:cleanNotification"}));
    EXPECT_EQ(sink->calls.back().a, "td-resumed");
}

// A daily entry with an impossible time: the pause still ends the session,
// schedules nothing, logs the error and does not escape into the engine.
TEST_F(ModulesBootTest, ABadNotificationTimeDoesNotBreakThePause) {
    Client* c = Boot();
    c->Notification->AddRepeat(Daily("ok", 9));
    c->Notification->AddRepeat(Daily("broken", 42));
    engine::LogCapture log;
    sink->calls.clear();
    harness.engine().Pause(true);
    EXPECT_EQ(sink->Count("end"), 1);
    EXPECT_EQ(plugin().Count("localNotification"), 0);
    EXPECT_TRUE(log.Contains("[Client] pause:"));
    EXPECT_TRUE(log.Contains("Hour 42"));
    harness.engine().Pause(false);
    EXPECT_EQ(sink->Count("start"), 1);
}

// The same start-up over the desktop plug-in, which answers a frame later.
TEST_F(ModulesBootTest, BootsOverTheDesktopPlugin) {
    ScratchDir settings;
    std::ofstream(settings.Path() / "desktop.json")
        << R"({"Config":{"TypeName":"desk"},"InitDelayFrames":2})";
    Desktop::DesktopPlatform::Install({settings.Path() / "desktop.json"});
    bool booted = false;
    Client* c = Boot([&] {
        booted = true;
        Client::Ins->Ads->ShowBanner("");
    });
    EXPECT_FALSE(Client::IsInited());
    harness.Step(3);
    EXPECT_TRUE(booted);
    ASSERT_TRUE(Client::IsInited());
    EXPECT_EQ(c->Config->TypeName, "desk");
    ASSERT_TRUE(c->Ads && c->Analytcs && c->IAP && c->Notification);
    // Pause and resume go through to the desktop services without errors.
    c->Notification->AddRepeat(Daily("daily", 9));
    engine::LogCapture log;
    harness.engine().Pause(true);
    harness.engine().Pause(false);
    EXPECT_FALSE(log.Contains("[Client]")) << log.Text();
    c->Destroy();
    harness.Step();
    EXPECT_EQ(Client::Ins, nullptr);
}

}  // namespace
