// The game-center client against the reference service over loopback HTTP:
// delivery, retry while the service is down, and records that survive the
// client being killed before it could report them.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "server/Database.h"
#include "server/GameCenterService.h"
#include "tests/online/ChildProcess.h"
#include "tests/online/LoopbackFixture.h"

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;

namespace {

class GameCenterE2E : public online_test::LoopbackFixture {
protected:
    // Stored records of one session, as "type" texts in arrival order.
    std::vector<std::string> StoredTypes(const std::string& sid) {
        std::vector<std::string> out;
        for (auto& text : service->gameCenter().StoredRecords()) {
            JObjectPtr r = JObject::Parse(text);
            if ((*r)["sid"]->OptString() == sid) out.push_back((*r)["type"]->OptString());
        }
        return out;
    }
    bool Delivered() {
        return VelaGameCenter::PendingLogs().empty() && !VelaGameCenter::ReportInFlight();
    }
};

TEST_F(GameCenterE2E, ReportsAreRetriedUntilTheServiceIsBack) {
    // The service is down at the first report.
    service.reset();
    auto down = std::make_unique<online_test::PortHolder>();
    int port = down->port();
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL,
                                   "http://127.0.0.1:" + std::to_string(port));
    engine::LogCapture log;
    std::int64_t now = 1'700'000'000;
    VelaGameCenter::SetClock([&] { return now; });
    VelaGameCenter::Init(config);
    VelaGameCenter::SetAccount("u42", "Ann");
    ASSERT_TRUE(Run([&] { return log.Contains("[VelaGameCenter] Report failed: "); }));
    std::string sid = VelaGameCenter::SessionID();
    EXPECT_EQ(JArray::Parse(store->GetString(VelaGameCenter::PREF_SE_LOG))->Count(), 2);

    // Back on the same port: the retried batch arrives once, in order.
    down.reset();
    StartService(port);
    VelaGameCenter::SetTodayValid();
    now += VelaGameCenter::REPORT_RETRY_BASE;  // the back-off has passed
    ASSERT_TRUE(Run([&] { return Delivered(); }));
    EXPECT_EQ(StoredTypes(sid), (std::vector<std::string>{"open", "login", "valid"}));
    EXPECT_EQ(VelaGameCenter::HeartbeatInterval(), 60);  // the service's default
    EXPECT_EQ(store->GetString(VelaGameCenter::PREF_SE_LOG), "[]");
}

TEST_F(GameCenterE2E, ServerConfigurationReachesSubscribers) {
    service->gameCenter().SetHeartbeat(1);
    service->gameCenter().SetClientConfig(R"({"SupportQRCode":true})");
    std::vector<std::string> seen;
    VelaGameCenter::OnConfigInited().Add([&](JObjectPtr c) { seen.push_back(c->ToString()); });
    VelaGameCenter::Init(config);
    ASSERT_TRUE(Run([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], "{}");
    EXPECT_EQ(seen[1], R"({"SupportQRCode":true})");

    // Heartbeats every second now reach the service.
    std::string sid = VelaGameCenter::SessionID();
    auto alive = [&] {
        return !service->db().Query("SELECT time FROM gc_alive WHERE sid = ?", {sid}).empty();
    };
    EXPECT_TRUE(Run(alive));
}

TEST_F(GameCenterE2E, RecordsSurviveAKillAndGoOutAfterTheNextStart) {
    // The client process adds records and is killed before reporting them.
    std::filesystem::path file = dir / "settings.txt";
    online_test::ChildProcess child({WC_GAMECENTER_CHILD, file.string(), service->BaseUrl()});
    std::string line = child.ReadLine();
    ASSERT_EQ(line.rfind("sid=", 0), 0u) << line;
    std::string sid = line.substr(4);
    child.Kill();

    // A new process on the same settings file delivers them.
    store = std::make_unique<engine::SettingsStore>(file);
    ASSERT_TRUE(store->Load());
    engine::PlayerPrefs::Bind(store.get());
    VelaGameCenter::ResetForTests();
    VelaGameCenter::Init(config);
    ASSERT_TRUE(Run([&] { return Delivered(); }));
    EXPECT_EQ(StoredTypes(sid), (std::vector<std::string>{"open", "login", "valid"}));
}

}  // namespace
