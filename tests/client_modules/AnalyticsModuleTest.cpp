// The analytics module: its start-up order, the app description it gives
// the game-center client (read anew every time), the vendor SDK calls and
// the event parameter conversion; StatEvent.

#include <cstdint>
#include <limits>

#include "client/analytics/AnalytcsModule.h"
#include "client/analytics/StatEvent.h"
#include "client/config/ClientConfig.h"
#include "client/core/Defines.h"
#include "online/update/PatchIndex.h"
#include "online/update/UpdateManager.h"
#include "tests/client_modules/ModulesTestSupport.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/FakeWebClient.h"

namespace {

using namespace VelaPlugin;
using engine::AnalyticsSink;

// Drives the module through a booted client and watches it from two sides: the vendor SDK calls
// recorded in sink->calls and the static state of VelaGameCenter. The plug-in's answers come from
// plugin().strings, so changing a string after Boot() shows whether the module asks again or kept
// an old answer. Boot() has to come before Module(), which dereferences Client::Ins, and it
// records calls of its own, so tests that count later calls clear the list first.
class AnalyticsModuleTest : public modules_test::ModulesFixture {
protected:
    AnalytcsModule& Module() { return *Client::Ins->Analytcs; }
    // Use only after an event sent with parameters: EXPECT notes a failure but carries on to the
    // dereference. The result refers into the last record, so read it before making further calls.
    const AnalyticsSink::Params& LastParams() {
        EXPECT_FALSE(sink->calls.empty());
        EXPECT_TRUE(sink->calls.back().params.has_value());
        return *sink->calls.back().params;
    }
};

TEST_F(AnalyticsModuleTest, InitStartsGameCenterThenSessionThenAccount) {
    modules_test::Trace trace;
    sink->trace = &trace;
    Boot();
    ASSERT_TRUE(Client::IsInited());
    // ASSERT rather than EXPECT, because the indexed reads below need both records to exist.
    ASSERT_EQ(sink->calls.size(), 2u);
    EXPECT_EQ(sink->calls[0].kind, "start");
    EXPECT_EQ(sink->calls[0].a, "td-key");
    EXPECT_EQ(sink->calls[0].b, "channel-a");
    EXPECT_EQ(sink->calls[1].kind, "account");
    EXPECT_EQ(sink->calls[1].a, "device-42");
    EXPECT_EQ(sink->calls[1].b, "none");
    // The game-center client runs with this module as its description and
    // the device id as its account.
    EXPECT_EQ(VelaGameCenter::AppConfig().get(), static_cast<VelaGameConfig*>(&Module()));
    EXPECT_EQ(VelaGameCenter::CurUid().value_or(""), "device-42");
    EXPECT_FALSE(VelaGameCenter::SessionID().empty());
}

TEST_F(AnalyticsModuleTest, DescriptionIsReadAtEveryRequest) {
    Boot();
    AnalytcsModule& m = Module();
    EXPECT_EQ(m.AppID(), Defines::VELA_GAME_CENTER_APPID);
    EXPECT_EQ(m.AppID().size(), 32u);
    EXPECT_EQ(m.UDID(), "device-42");
    EXPECT_EQ(m.PkgType(), "pkg-a");
    // Changed between two reads on the same module, so a value kept from the first read would
    // still be "pkg-a".
    plugin().strings["getPkgType"] = "pkg-b";
    EXPECT_EQ(m.PkgType(), "pkg-b");
    EXPECT_EQ(m.DeviceInfo()->ToString(), R"({"model":"fake"})");
    // Text that does not parse to an object must give an empty object, not null, since the result
    // is dereferenced straight away.
    plugin().strings["getDeviceInfo"] = "not an object";
    EXPECT_EQ(m.DeviceInfo()->ToString(), "{}");
    // Two reads, two plug-in calls; a cached description would leave the count at 1.
    EXPECT_EQ(plugin().Count("getDeviceInfo"), 2);
}

// PkgVersion: VersionCode "." patch version code, the patch code read from
// the patch manager at every request (-1 while there is none).
TEST_F(AnalyticsModuleTest, PkgVersionFollowsThePatchManager) {
    Boot();
    AnalytcsModule& m = Module();
    int32_t v = Client::Ins->Config->VersionCode;
    // The -1 case holds only while no manager exists, so this is checked before Ins() is called
    // below.
    ASSERT_EQ(Update::UpdateManager::Existing(), nullptr);
    EXPECT_EQ(m.PkgVersion(), std::to_string(v) + ".-1");

    Update::UpdateManager* patches = Update::UpdateManager::Ins();
    patches->Init(v);  // first run: no index, patch 0
    EXPECT_EQ(m.PkgVersion(), std::to_string(v) + ".0");

    Update::PatchIndex index;
    index.Version = v;
    index.PatchVersion = 3;
    // The stored index is picked up by the second Init(), which moves the patch part from 0 to 3.
    ASSERT_TRUE(index.WriteToFile());
    patches->Init(v);
    EXPECT_EQ(m.PkgVersion(), std::to_string(v) + ".3");

    // The two halves are read independently: the patch part stays 3 although the index was written
    // for version v.
    Client::Ins->Config->VersionCode = 12;
    EXPECT_EQ(m.PkgVersion(), "12.3");
}

// The report to the game-center service carries the description as it is
// when the report leaves.
TEST_F(AnalyticsModuleTest, TheReportCarriesTheCurrentDescription) {
    // Has to be in place before Boot(), so that the requests land in its started list, which is
    // searched below.
    testing_support::FakeWebClient web;
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "http://127.0.0.1:9");
    Boot();
    // Set after Boot() but before the step that lets the report leave, so a description captured
    // at start-up would still say "pkg-a".
    plugin().strings["getPkgType"] = "pkg-late";
    harness.Step();
    std::shared_ptr<testing_support::FakeWebRequest> report;
    // A request body is a form: field A names the action and field P holds its parameters as JSON.
    // Without a break, the last matching request is the one kept.
    for (auto& r : web.started)
        if (online_test::FormField(r->body(), "A") == "Client.Report") report = r;
    ASSERT_NE(report, nullptr);
    auto p = Data::Json::JObject::Parse(online_test::FormField(report->body(), "P"));
    EXPECT_EQ((*p)["pkgType"]->OptString(), "pkg-late");
    EXPECT_EQ((*p)["appId"]->OptString(), Defines::VELA_GAME_CENTER_APPID);
    EXPECT_EQ((*p)["udid"]->OptString(), "device-42");
    EXPECT_EQ((*p)["pkgVersion"]->OptString(),
              std::to_string(Client::Ins->Config->VersionCode) + ".-1");
    EXPECT_EQ((*p)["info"]->ToString(), R"({"model":"fake"})");
}

TEST_F(AnalyticsModuleTest, SessionsAskKeyAndChannelAnew) {
    Boot();
    // Drops the start and account records of start-up, so that index 0 is the end call and index 1
    // the new start.
    sink->calls.clear();
    Module().OnEnd();
    plugin().strings["getTDAppID"] = "td-2";
    plugin().strings["getChannelName"] = "channel-b";
    Module().OnStart();
    ASSERT_EQ(sink->calls.size(), 2u);
    EXPECT_EQ(sink->calls[0].kind, "end");
    EXPECT_EQ(sink->calls[1].kind, "start");
    EXPECT_EQ(sink->calls[1].a, "td-2");
    EXPECT_EQ(sink->calls[1].b, "channel-b");
}

TEST_F(AnalyticsModuleTest, SetAccountReachesBothChannels) {
    Boot();
    Module().SetAccount("user-9", "Ann");
    EXPECT_EQ(VelaGameCenter::CurUid().value_or(""), "user-9");
    EXPECT_EQ(sink->calls.back().kind, "account");
    EXPECT_EQ(sink->calls.back().a, "user-9");
    EXPECT_EQ(sink->calls.back().b, "Ann");
    // Counted after SetAccount(), so the comparison covers only what SetValid() adds: exactly one
    // pending log.
    size_t logs = VelaGameCenter::PendingLogs().size();
    Module().SetValid();
    EXPECT_EQ(VelaGameCenter::PendingLogs().size(), logs + 1);
}

TEST_F(AnalyticsModuleTest, EventParametersKeepTextAndNumbersAndWriteTheRestAsText) {
    Boot();
    // Enumeration values must be given by name.
    enum class Level { Hard };
    // Checked at compile time; the "level" entry below shows the accepted way, StatValue::Text.
    static_assert(!std::is_constructible_v<StatValue, Level>);
    // long long can be a different type from int64_t even at the same width, so it needs its own
    // check.
    static_assert(std::is_constructible_v<StatValue, long long>);
    Module().Event("e", std::string("ignored label"),
                   StatParams{{"int", 42},
                              {"flag", true},
                              {"off", false},
                              {"text", "abc"},
                              {"str", std::string("def")},
                              {"i8", int8_t{-8}},
                              {"u16", uint16_t{16}},
                              {"i64", std::numeric_limits<int64_t>::min()},
                              {"u64", std::numeric_limits<uint64_t>::max()},
                              {"float", 0.5f},
                              {"double", 2.25},
                              {"char", 'x'},
                              {"level", StatValue::Text("Hard")}});
    const auto& p = LastParams();
    EXPECT_EQ(sink->calls.back().a, "e");
    // std::get throws when the variant holds another alternative, so these lines check the stored
    // type as well as the value: signed integers as int64_t, unsigned ones as uint64_t, float and
    // double as double, the rest as text.
    EXPECT_EQ(std::get<int64_t>(p.at("int")), 42);
    EXPECT_EQ(std::get<std::string>(p.at("flag")), "True");
    EXPECT_EQ(std::get<std::string>(p.at("off")), "False");
    EXPECT_EQ(std::get<std::string>(p.at("text")), "abc");
    EXPECT_EQ(std::get<std::string>(p.at("str")), "def");
    EXPECT_EQ(std::get<int64_t>(p.at("i8")), -8);
    EXPECT_EQ(std::get<uint64_t>(p.at("u16")), 16u);
    EXPECT_EQ(std::get<int64_t>(p.at("i64")), std::numeric_limits<int64_t>::min());
    // The largest uint64_t does not fit in int64_t, which is why unsigned values keep their own
    // alternative.
    EXPECT_EQ(std::get<uint64_t>(p.at("u64")), std::numeric_limits<uint64_t>::max());
    // 0.5 is exact in binary, so widening from float to double leaves it equal.
    EXPECT_EQ(std::get<double>(p.at("float")), 0.5);
    EXPECT_EQ(std::get<double>(p.at("double")), 2.25);
    EXPECT_EQ(std::get<std::string>(p.at("char")), "x");
    EXPECT_EQ(std::get<std::string>(p.at("level")), "Hard");
    // Thirteen entries went in, so the label has not been added as a parameter.
    EXPECT_EQ(p.size(), 13u);
}

TEST_F(AnalyticsModuleTest, EventWithoutParametersSendsNone) {
    Boot();
    Module().Event("plain", std::nullopt, std::nullopt);
    EXPECT_EQ(sink->calls.back().kind, "event");
    EXPECT_FALSE(sink->calls.back().params.has_value());
    // An empty parameter set is not the same as none: it reaches the sink as a present but empty
    // map.
    Module().Event("empty", std::nullopt, StatParams{});
    ASSERT_TRUE(sink->calls.back().params.has_value());
    EXPECT_TRUE(sink->calls.back().params->empty());
}

TEST_F(AnalyticsModuleTest, WithoutASinkTheSdkCallsAreDropped) {
    // Must precede Boot() so that start-up also runs without a sink. The fixture's sink object
    // lives on, and its empty list at the end proves nothing reached it.
    engine::AnalyticsSink::SetCurrent(nullptr);
    Boot();
    ASSERT_TRUE(Client::IsInited());
    Module().OnStart();
    Module().OnEnd();
    Module().Event("e", std::nullopt, StatParams{{"a", 1}});
    Module().SetAccount("u", "n");
    EXPECT_EQ(VelaGameCenter::CurUid().value_or(""), "u") << "the game-center side still runs";
    // Without a sink the key is not even requested from the plug-in, neither at start-up nor by
    // OnStart().
    EXPECT_EQ(plugin().Count("getTDAppID"), 0);
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(AnalyticsModuleTest, StatEventsCarryTheirIds) {
    struct Case {
        const StatEvent& e;
        const char* id;
    } cases[] = {{StatEvent::开局, "开局"},
                 {StatEvent::复活, "复活"},
                 {StatEvent::点击成就, "点击成就"},
                 {StatEvent::进入新手引导, "进入新手引导"},
                 {StatEvent::通过新手引导, "通过新手引导"},
                 {StatEvent::跳过新手引导, "跳过新手引导"},
                 {StatEvent::点击分享, "点击分享"},
                 {StatEvent::点击排行榜, "点击排行榜"}};
    StatEvent::开局.Trigger();  // no client: dropped
    EXPECT_TRUE(sink->calls.empty());
    Boot();
    // Removes the start-up records so that the final count covers only triggered events.
    sink->calls.clear();
    for (auto& c : cases) {
        EXPECT_EQ(c.e.id(), c.id);
        c.e.Trigger(StatParams{{"n", 1}});
        EXPECT_EQ(sink->calls.back().kind, "event");
        EXPECT_EQ(sink->calls.back().a, c.id);
        EXPECT_EQ(std::get<int64_t>(sink->calls.back().params->at("n")), 1);
    }
    // Triggering without an argument must send no parameters at all, not an empty set.
    StatEvent::复活.Trigger();
    EXPECT_FALSE(sink->calls.back().params.has_value());
    // Eight events from the table plus the one just triggered.
    EXPECT_EQ(sink->calls.size(), 9u);
}

}  // namespace
