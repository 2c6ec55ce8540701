// VelaGameCenter against a scripted web client: sessions, the persisted
// log, the report protocol and its failure rules, the heartbeat, RequestAPI.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "tests/online/OnlineTestSupport.h"

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;
using online_test::FakeWebClient;
using online_test::FormField;
using online_test::TestGameConfig;

namespace {

// Drives the class-wide client by hand. The store holds its preferences, web collects posted
// requests in sent until Next() takes one out, h runs the frames, and now is the clock, which
// moves only when a test adds to it. An answer given to a request reaches the client at a
// following h.Step() or PollRequests(), so one of these has to run before the outcome is checked.
class GameCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Bind(&store);
        engine::WebClient::SetCurrent(&web);
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "http://127.0.0.1:9/");
        NewProcess();
    }
    void TearDown() override {
        // The reset runs while the store and web client are still bound, and it drops the
        // subscriber, whose captured pointer refers to this fixture.
        VelaGameCenter::ResetForTests();
        engine::WebClient::SetCurrent(nullptr);
        engine::PlayerPrefs::Bind(nullptr);
    }
    // Forgets the class-wide state as a restart would; the store stays.
    void NewProcess() {
        // The reset has to come first because it removes subscribers: the restart test counts one
        // configuration after NewProcess() and Start(), and a surviving older handler would make
        // it two. The clock and the handler are set again before Init runs, so that the
        // configuration raised by Init itself is seen.
        VelaGameCenter::ResetForTests();
        configs.clear();
        VelaGameCenter::SetClock([this] { return now; });
        VelaGameCenter::OnConfigInited().Add([this](JObjectPtr c) { configs.push_back(c); });
    }
    void Start() { VelaGameCenter::Init(config); }
    JArrayPtr PersistedLog() {
        return JArray::Parse(engine::PlayerPrefs::GetString(VelaGameCenter::PREF_SE_LOG));
    }
    // The "P" object of a sent API request, checking its action.
    static JObjectPtr Sent(const online_test::FakeRequest& r, const std::string& action) {
        // A fatal ASSERT cannot be used in a function that returns a value, so a wrong action is
        // recorded as a failure and parsing still goes on.
        EXPECT_EQ(FormField(r.body(), "A"), action);
        return JObject::Parse(FormField(r.body(), "P"));
    }

    engine::SettingsStore store;
    FakeWebClient web;
    testing_support::Harness h;
    std::shared_ptr<TestGameConfig> config = std::make_shared<TestGameConfig>();
    std::int64_t now = 1'700'000'000;
    std::vector<JObjectPtr> configs;
};

TEST_F(GameCenterTest, FirstStartReportsIdentityAndCachesTheReply) {
    Start();
    // Init queues the open record itself, before any frame has run.
    ASSERT_EQ(VelaGameCenter::PendingLogs().size(), 1u);
    EXPECT_EQ(VelaGameCenter::SessionID().size(), 32u);
    EXPECT_EQ(PersistedLog()->ToString(), "[{\"type\":\"open\",\"sid\":\"" +
                                              VelaGameCenter::SessionID() +
                                              "\",\"time\":1700000000}]");
    h.Step();
    ASSERT_EQ(web.sent.size(), 1u);
    auto req = web.Next();
    // The configured address ends in a slash, yet the path is joined with a single one.
    EXPECT_EQ(req->url(), "http://127.0.0.1:9/api");
    JObjectPtr p = Sent(*req, "Client.Report");
    // The persisted log still equals the batch after sending. Records stay in the store while the
    // request is in flight and are gone once the reply below is handled, so a restart in between
    // would not lose them.
    EXPECT_EQ(p->ToString(),
              "{\"logs\":" + PersistedLog()->ToString() +
                  ",\"time\":1700000000,\"appId\":\"wordconnect\",\"pkgType\":\"desktop\","
                  "\"pkgVersion\":\"1.0.0\",\"udid\":\"device-1\",\"info\":{\"os\":\"linux\"}}");

    // While in flight nothing else leaves; then the reply is cached.
    h.Step(5);
    EXPECT_TRUE(web.sent.empty());
    req->Reply(R"({"P":{"hbTime":60,"config":{"SupportQRCode":true}}})");
    h.Step();
    EXPECT_EQ(VelaGameCenter::HeartbeatInterval(), 60);
    EXPECT_EQ(store.GetInt(VelaGameCenter::PREF_HB_INTERVAL), 60);
    EXPECT_EQ(store.GetString(VelaGameCenter::PREF_CONFIG), "{\"SupportQRCode\":true}");
    EXPECT_EQ(PersistedLog()->Count(), 0);
    ASSERT_EQ(configs.size(), 2u);  // at Init, then after the reply
    EXPECT_TRUE((*configs[1])["SupportQRCode"]->OptBool(false));

    // Heartbeat after 60 s of frames.
    h.Run(61, 0.5);
    // The value of now has not moved during these frames, so the heartbeat counts frame time and
    // not the clock given to SetClock.
    ASSERT_FALSE(web.sent.empty());
    EXPECT_EQ((*Sent(*web.Next(), "Client.Alive"))["sessionId"]->OptString(),
              VelaGameCenter::SessionID());
}

TEST_F(GameCenterTest, SessionDecisionAcrossRestartsAndPauses) {
    Start();
    std::string sid = VelaGameCenter::SessionID();
    h.Step();
    // This reply also clears the opening record, which lets the record counts below start from
    // zero.
    web.Next()->Reply(R"({"P":{}})");
    h.Step();
    EXPECT_EQ(VelaGameCenter::HeartbeatInterval(), 0);  // "hbTime" absent: off

    // Restart 20 s after the last alive stamp: the same session, no records.
    VelaGameCenter::StampAlive();
    now += 20;
    NewProcess();
    Start();
    EXPECT_EQ(VelaGameCenter::SessionID(), sid);
    EXPECT_TRUE(VelaGameCenter::PendingLogs().empty());
    EXPECT_EQ(configs.size(), 1u);  // the cached configuration, at once

    // Pause, 31 s away, resume: closed at the pause time, a new one opened.
    std::int64_t pausedAt = now;
    // Pausing stamps the alive time, which is why the close record below carries pausedAt and not
    // the time of the resume. An absence of 20 s kept the session above, while 31 s ends it.
    h.engine().Pause(true);
    now += 31;
    h.engine().Pause(false);
    auto& logs = VelaGameCenter::PendingLogs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]->ToString(), "{\"type\":\"close\",\"sid\":\"" + sid +
                                       "\",\"time\":" + std::to_string(pausedAt) + "}");
    EXPECT_EQ((*logs[1])["type"]->OptString(), "open");
    EXPECT_NE(VelaGameCenter::SessionID(), sid);
    EXPECT_EQ(configs.size(), 2u);  // raised again on resume

    // An alive stamp from the future (clock turned back) opens a new
    // session without a close record.
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_SE_ALIVE, std::to_string(now + 999));
    NewProcess();
    Start();
    EXPECT_EQ((*VelaGameCenter::PendingLogs().back())["type"]->OptString(), "open");
    // The close and open records from the resume are still unsent and survived the restart; the
    // new open makes three. A close record for the session with the future stamp would make four.
    EXPECT_EQ(VelaGameCenter::PendingLogs().size(), 3u);
}

TEST_F(GameCenterTest, FailedReportIsRetriedWithRecordsAddedMeanwhile) {
    Start();
    h.Step();
    auto first = web.Next();
    // Added while the first report is unanswered, so this record is not part of the batch in
    // flight.
    VelaGameCenter::SetAccount("u7", "Ann");
    // Persisted: the batch in flight first, then the newer record.
    ASSERT_EQ(PersistedLog()->Count(), 2);
    EXPECT_EQ(PersistedLog()->Get("1.type")->OptString(), "login");

    engine::LogCapture log;
    first->Fail("Couldn't connect to server");
    h.Step();
    EXPECT_TRUE(log.Contains("[VelaGameCenter] Report failed: Couldn't connect to server"));
    EXPECT_TRUE(web.sent.empty());  // backing off
    // The clock reaches exactly the end of the first wait, which is already enough for the next
    // frame to send.
    now += VelaGameCenter::REPORT_RETRY_BASE;
    h.Step();
    ASSERT_EQ(web.sent.size(), 1u);
    JObjectPtr p = Sent(*web.Next(), "Client.Report");
    // The retry is built from the pending records again instead of repeating the old body, so it
    // carries the login as well, behind the older open record.
    ASSERT_EQ((*p)["logs"]->Count(), 2);
    EXPECT_EQ(p->Get("logs.0.type")->OptString(), "open");
    EXPECT_EQ(p->Get("logs.1.uid")->OptString(), "u7");
}

// A long backlog leaves in bounded batches, oldest first; failures back
// off exponentially and never faster than the heartbeat.
TEST_F(GameCenterTest, BacklogGoesOutInBatchesAndFailuresBackOff) {
    Start();
    // With the open record from Init this makes 120 pending records, which leave as 50, 50 and 20.
    for (int i = 0; i < 119; ++i)
        VelaGameCenter::SetTodayValid();
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i) {
        h.Step();
        ASSERT_EQ(web.sent.size(), 1u);
        auto req = web.Next();
        sizes.push_back((*Sent(*req, "Client.Report"))["logs"]->Count());
        req->Reply(R"({"P":{}})");
        h.Step();
    }
    EXPECT_EQ(sizes, (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(PersistedLog()->Count(), 0);

    // Each failure waits longer before the next attempt: the gap in clock
    // seconds between attempts, frames running all along.
    auto gaps = [&](int hbTime) {
        // Gives the client something to report, so the first attempt leaves on the next frame and
        // its gap is 0.
        VelaGameCenter::SetTodayValid();
        std::vector<std::int64_t> out;
        std::int64_t last = now;
        h.Step();
        for (int attempt = 0; attempt < 5;) {
            // Each pass is one clock second and one frame. An attempt made at the end of a pass is
            // noticed at the start of the next, before now moves again, so the measured gap is
            // exact: a failure at second 0 with a wait of 10 is seen again when now - last is 10.
            if (!web.sent.empty()) {
                out.push_back(now - last);
                last = now;
                web.Next()->Fail("HTTP/1.1 503 Service Unavailable");
                h.Step();  // the failure arrives now
                ++attempt;
            }
            ++now;
            h.Step();
        }
        // A success ends the back-off.
        now += 10000;
        // The jump of 10000 s is far beyond the longest wait of 600 s, so this frame sends
        // whatever the failure count is.
        h.Step();
        auto ok = web.Next();
        // The interval in this reply takes effect for the following call of gaps, not for the gaps
        // just measured. The first call therefore runs with the heartbeat off and doubles from 10,
        // and the second runs under the 120 s set by the first.
        ok->Reply(R"({"P":{"hbTime":)" + std::to_string(hbTime) + "}}");
        h.Step();
        EXPECT_EQ(VelaGameCenter::ReportFailures(), 0);
        return out;
    };
    EXPECT_EQ(gaps(120), (std::vector<std::int64_t>{0, 10, 20, 40, 80}));
    // With a heartbeat of 120 s (the last reply) no retry comes sooner;
    // the gaps stop growing at REPORT_RETRY_MAX.
    EXPECT_EQ(gaps(0), (std::vector<std::int64_t>{0, 120, 240, 480, 600}));
}

// Every request ends in exactly one completion, whatever stops it.
TEST_F(GameCenterTest, EveryRequestCompletesExactlyOnce) {
    struct ThrowingClient : FakeWebClient {
        engine::WebRequestPtr PostForm(const std::string&, const std::string&) override {
            throw std::runtime_error("out of sockets");
        }
    };
    struct SilentClient : FakeWebClient {
        engine::WebRequestPtr PostForm(const std::string&, const std::string&) override {
            return nullptr;
        }
    };
    ThrowingClient throwing;
    SilentClient silent;
    struct Case {
        const char* name;
        engine::WebClient* client;
        const char* baseUrl;
        // The transport error passed to the callback, compared as a whole.
        std::string expected;
    };
    const Case cases[] = {
        {"throws before queueing", &throwing, "http://127.0.0.1:9",
         "Request failed: out of sockets"},
        {"starts nothing", &silent, "http://127.0.0.1:9",
         "Request failed: the web client started no transfer"},
        {"offline", &web, "", "offline: no service address"},
        {"no web client", nullptr, "http://127.0.0.1:9", "offline: no web client"},
        {"never answered", &web, "http://127.0.0.1:9", VelaGameCenter::TIMEOUT_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::WebClient::SetCurrent(c.client);
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, c.baseUrl);
        // The callback holds a reference to this local vector, so the request has to complete
        // within this pass of the loop.
        std::vector<std::string> calls;
        VelaGameCenter::RequestAPI("Order.GetList", std::make_shared<JObject>(),
                                   [&](const auto& netErr, const auto&, const JTokenPtr&) {
                                       calls.push_back(netErr.value_or("<none>"));
                                   });
        // Moves the clock one and a half timeouts ahead in three polls, enough for the unanswered
        // request to expire. Comparing the whole vector afterwards catches a missing completion as
        // well as a repeated one.
        for (int i = 0; i < 3; ++i) {
            now += VelaGameCenter::REQUEST_TIMEOUT / 2;
            VelaGameCenter::PollRequests();
        }
        EXPECT_EQ(calls, std::vector<std::string>{c.expected});
    }
    engine::WebClient::SetCurrent(&web);
    // The offline case also had web as its client, so a count of one shows that it posted nothing
    // and that only the unanswered request got through.
    ASSERT_EQ(web.sent.size(), 1u);
    EXPECT_EQ(web.Next()->error(), "Request aborted");  // the stalled transfer
}

TEST_F(GameCenterTest, ServiceErrorDropsTheBatch) {
    Start();
    h.Step();
    engine::LogCapture log;
    web.Next()->Reply(R"({"E":"bad batch"})");
    h.Step(3);
    EXPECT_TRUE(log.Contains("[VelaGameCenter] Report error: bad batch"));
    // The clock has not moved, so silence alone could also mean a back-off; the empty persisted
    // log is what shows that the batch was dropped.
    EXPECT_TRUE(web.sent.empty());
    EXPECT_EQ(PersistedLog()->Count(), 0);
    EXPECT_EQ(configs.size(), 2u);  // raised all the same
}

TEST_F(GameCenterTest, MissingAppIdStopsReportingForTheRun) {
    config->appId = "";
    engine::LogCapture log;
    Start();
    h.Step(10);
    EXPECT_TRUE(web.sent.empty());
    EXPECT_TRUE(log.Contains("[VelaGameCenter] Report failed: AppID is null"));
    // A new record does not start reporting again, although the client keeps storing it.
    VelaGameCenter::SetTodayValid();
    h.Step(10);
    EXPECT_TRUE(web.sent.empty());
    EXPECT_EQ(PersistedLog()->Count(), 2);  // both kept for the next start
}

TEST_F(GameCenterTest, OfflineSendsNothingAndKeepsRecords) {
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "");
    Start();
    VelaGameCenter::SetTodayValid();
    h.Run(12);
    EXPECT_TRUE(web.sent.empty());
    EXPECT_EQ(PersistedLog()->Count(), 2);
    // The alive stamp is kept up without a service address, so the session decision at the next
    // start also works offline.
    EXPECT_EQ(store.GetString(VelaGameCenter::PREF_SE_ALIVE), std::to_string(now));

    std::optional<std::string> netErr;
    VelaGameCenter::RequestAPI("Order.GetList", nullptr,
                               [&](const auto& n, const auto&, const auto&) { netErr = n; });
    // No frame or poll has run since the call, so an offline request completes inside RequestAPI
    // itself. Null parameters are accepted here.
    EXPECT_TRUE(netErr.has_value());

    // No reachability: the same even with an address.
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "http://127.0.0.1:9");
    VelaGameCenter::SetReachability([] { return false; });
    h.Step(3);
    EXPECT_TRUE(web.sent.empty());
}

TEST_F(GameCenterTest, RequestApiReplyShapes) {
    struct Case {
        const char* reply;   // null: transport failure
        const char* netErr;  // expected, "" = none
        const char* err;
        const char* ret;  // ToString of "P", "" = none expected
    };
    // Valid JSON that is not an object counts as a format error, just like unreadable text. An "E"
    // that is not a string is no error: with "E":5 the callback gets no error text and still
    // receives "P".
    const Case cases[] = {
        {nullptr, "HTTP/1.1 500 Internal Server Error", "", ""},
        {"not json", "", "Response format error!", ""},
        {"[1,2]", "", "Response format error!", ""},
        {R"({"E":"no such action"})", "", "no such action", ""},
        {R"({"P":{"a":1}})", "", "", "{\"a\":1}"},
        {R"({"E":5,"P":[1]})", "", "", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "transport failure");
        // The dashes differ from every expected value, so a callback that never ran fails all
        // three checks.
        std::string netErr = "-", err = "-", ret = "-";
        VelaGameCenter::RequestAPI("X.Y", std::make_shared<JObject>(),
                                   [&](const auto& n, const auto& e, const JTokenPtr& r) {
                                       netErr = n.value_or("");
                                       err = e.value_or("");
                                       ret = r ? r->ToString() : "";
                                   });
        auto req = web.Next();
        if (c.reply)
            req->Reply(c.reply);
        else
            req->Fail(c.netErr);
        // Init was not called in this test and no frame runs: requests go out without it, and
        // polling alone delivers the answer.
        VelaGameCenter::PollRequests();
        EXPECT_EQ(netErr, c.netErr);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(ret, c.ret);
    }

    // "P" absent reads as a None token; a throwing callback is logged.
    engine::LogCapture log;
    // Starts null, so the check below also proves that the callback ran before its exception was
    // caught and logged.
    JTokenPtr got;
    VelaGameCenter::RequestAPI("X.Y", nullptr, [&](const auto&, const auto&, JTokenPtr r) {
        got = r;
        throw std::runtime_error("boom");
    });
    web.Next()->Reply("{}");
    VelaGameCenter::PollRequests();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsNone());
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(GameCenterTest, AddressesAndRedPoint) {
    // The update address is available before Init, from the base address alone.
    EXPECT_EQ(VelaGameCenter::CheckUpdateURL(), "http://127.0.0.1:9/api/update/check");
    Start();
    EXPECT_EQ(VelaGameCenter::FeedBackURL(),
              "http://127.0.0.1:9/feedback?appId=wordconnect&udid=device-1&uid=");
    VelaGameCenter::SetAccount("u1", "Bo");
    EXPECT_EQ(VelaGameCenter::FeedBackURL().substr(VelaGameCenter::FeedBackURL().size() - 7),
              "&uid=u1");

    std::vector<bool> answers;
    auto ask = [&] {
        VelaGameCenter::CheckFeedbackRedPoint("ignored", [&](bool b) { answers.push_back(b); });
    };
    // Leaves only the red-point request for Next() to take.
    web.sent.clear();
    ask();
    auto req = web.Next();
    // The identity comes from the client's own state; the text passed as first argument does not
    // appear in the request.
    EXPECT_EQ(Sent(*req, "Feedback.RedPoint")->ToString(),
              R"({"appId":"wordconnect","udid":"device-1","uid":"u1"})");
    req->Reply(R"({"P":true})");
    ask();
    web.Next()->Reply(R"({"E":"x"})");
    ask();
    web.Next()->Fail("down");
    // One poll delivers all three answers, in the order asked. A service error and a transport
    // failure both read as false, so only a "P" of true shows the red point.
    VelaGameCenter::PollRequests();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

}  // namespace
