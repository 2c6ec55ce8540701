// The reference service over loopback HTTP with a plain HTTP client: API
// answers and refusals, idempotent reports, the store confirmation, the
// account service, and the program's command line. CTest runs it on SQLite
// and again on PostgreSQL (tests/server/PostgresServer.h).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "json/Json.h"
#include "server/AccountService.h"
#include "server/BodyLimits.h"
#include "server/Database.h"
#include "server/GameCenterService.h"
#include "server/OrderService.h"
#include "server/ServiceApp.h"
#include "tests/online/ChildProcess.h"
#include "tests/server/PostgresServer.h"
#include "tests/support/ScratchDir.h"

using namespace VelaPlugin::Data::Json;

namespace {

// The database comes from the test environment, so the same tests can run on either engine.
wcserver::ServiceOptions TestOptions() {
    wcserver::ServiceOptions opt;
    opt.db = server_test::TestDatabase();
    return opt;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running.
        if (std::string why = server_test::SkipReason(); !why.empty()) GTEST_SKIP() << why;
        app.Start();
    }
    // Calls one API action. A refusal also comes back with status 200 and is told apart only by
    // "E" in the body, so callers look at "E" or "P" themselves. If no response arrives, the check
    // fails and an empty object is returned, so later lookups still have something to read.
    JObjectPtr Api(const std::string& a, const std::string& p) {
        auto res = http.Post("/api", httplib::Params{{"A", a}, {"P", p}});
        EXPECT_TRUE(res && res->status == 200);
        return res ? JObject::Parse(res->body) : std::make_shared<JObject>();
    }
    // Posts a form to a route that answers with JSON. The account routes report their outcome in a
    // "code" field, with status 200 even for a failed login, so callers must check that field.
    JObjectPtr Form(const std::string& path, const httplib::Params& fields) {
        auto res = http.Post(path, fields);
        EXPECT_TRUE(res && res->status == 200) << path;
        return res ? JObject::Parse(res->body) : std::make_shared<JObject>();
    }

    wcserver::ServiceApp app{TestOptions()};
    // The comma expression starts the service before its port is read. The service must stay
    // declared above the client, because members are built in declaration order. SetUp then calls
    // Start again, so a repeated Start has to be harmless.
    httplib::Client http{"127.0.0.1", (app.Start(), app.httpPort())};
};

TEST_F(ServerTest, ApiRefusals) {
    struct Case {
        const char* a;
        const char* p;
        const char* error;
    };
    // Counts 0 and 100 both lie just outside the accepted range. The last id is SQL text instead
    // of a number and must be refused like any other unknown product.
    const Case cases[] = {
        {"Nope.Nope", "{}", "Unknown action"},
        {"Order.GetList", "not json", "Bad parameters"},
        {"Client.Report", "{}", "logs missing"},
        {"Client.Alive", "{}", "sessionId missing"},
        {"Order.CreateOrder", R"({"id":99,"count":1})", "Unknown product"},
        {"Order.CreateOrder", R"({"id":1,"count":0})", "Bad count"},
        {"Order.CreateOrder", R"({"id":1,"count":100})", "Bad count"},
        {"Order.CreateOrder", R"({"id":"1'; DROP TABLE orders; --","count":1})", "Unknown product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.p);
        EXPECT_EQ(Api(c.a, c.p)->Get("E")->OptString(), c.error);
    }
    // The catalogue is still complete after all the refused calls, the SQL text included.
    EXPECT_EQ(Api("Order.GetList", "{}")->Get("P")->Count(), 4);
}

TEST_F(ServerTest, RetriedReportIsStoredOnce) {
    // Only two of the four entries can be stored: the "bogus" type and the bare number 7 are
    // skipped without failing the rest of the batch.
    std::string batch =
        R"({"logs":[{"type":"open","sid":"s1","time":5},{"type":"bogus"},7,)"
        R"({"type":"valid","sid":"s1","time":6,"uid":null}],"time":9,"appId":"a","udid":"d"})";
    JObjectPtr reply = Api("Client.Report", batch);
    // The fallback of -1 can't be mistaken for a real value, so a missing field fails the check.
    EXPECT_EQ(reply->Get("P.hbTime")->OptInt(-1), 60);
    EXPECT_TRUE(reply->Get("P.config")->IsObject());
    EXPECT_EQ(reply->Get("P.config.startShowInterIndex")->OptInt(-1), 12);
    Api("Client.Report", batch);
    // A later batch of the session without identity is attributed to it.
    Api("Client.Report", R"({"logs":[{"type":"close","sid":"s1","time":8}],"time":9})");
    // The three records are "open" and "valid" from the first batch and the later "close". If the
    // repeated batch had been stored again, there would be five.
    EXPECT_EQ(app.gameCenter().StoredRecords().size(), 3u);
    // The "close" batch named no device, so the "d" found in this row can only come from what the
    // service already knew about session s1.
    auto rows = app.db().Query("SELECT udid FROM gc_logs WHERE type = 'close'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(wcserver::Database::Text(rows[0][0]), "d");

    app.gameCenter().SetFeedbackUnread("a", "d", "u", true);
    EXPECT_TRUE(Api("Feedback.RedPoint", R"({"appId":"a","udid":"d","uid":"u"})")
                    ->Get("P")
                    ->OptBool(false));
    // The device id decodes to a script tag, which the page must not repeat as markup.
    auto page = http.Get("/feedback?appId=a&udid=%3Cscript%3E&uid=u");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);  // escaped
    ASSERT_TRUE(http.Get("/feedback?appId=a&udid=d&uid=u"));    // read: no news
    // The fallback is true here and false in the earlier check, so in both cases a missing answer
    // fails instead of passing for the expected one.
    EXPECT_FALSE(
        Api("Feedback.RedPoint", R"({"appId":"a","udid":"d","uid":"u"})")->Get("P")->OptBool(true));
}

TEST_F(ServerTest, StoreConfirmationMakesOrdersPaidOnce) {
    // A fragment without braces, so that it can be spliced into each request object below.
    std::string common = R"("appId":"a","udid":"d","uid":"u")";
    std::string id = Api("Order.CreateOrder", "{" + common + R"(,"id":1,"count":3,"payType":"x"})")
                         ->Get("P.orderId")
                         ->OptString();
    ASSERT_EQ(id.size(), 32u);
    // The order exists but is not yet paid, so it must not be reported.
    EXPECT_EQ(Api("Order.GetPayResult", "{" + common + "}")->Get("P")->Count(), 0);

    auto unknown = http.Post("/store/confirm", httplib::Params{{"orderId", "nope"}});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // A store may confirm the same order twice. Both calls succeed, and the order is still
    // reported only once below.
    for (int i = 0; i < 2; ++i) {
        auto ok = http.Post("/store/confirm", httplib::Params{{"orderId", id}});
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->status, 200);
    }
    // Another device sees nothing; the buyer sees the order once.
    EXPECT_EQ(
        Api("Order.GetPayResult", R"({"appId":"a","udid":"other","uid":"u"})")->Get("P")->Count(),
        0);
    // Payload and count are reported separately, [100] and 3; the service does not multiply the
    // goods out itself.
    EXPECT_EQ(Api("Order.GetPayResult", "{" + common + "}")->Get("P")->ToString(),
              R"([{"orderId":")" + id + R"(","payload":[100],"count":3}])");
    // The request above had no "credited" key, so reporting the order also delivered it and
    // nothing is left.
    EXPECT_EQ(Api("Order.GetPayResult", "{" + common + "}")->Get("P")->Count(), 0);
}

// A caller that names what it has credited takes delivery only by naming:
// a paid order is reported until it is named by the device and user that
// own it; naming it again, or naming an unknown id, changes nothing.
TEST_F(ServerTest, NamedPayResultsAreDeliveredOnlyOnceNamed) {
    std::string common = R"("appId":"a","udid":"d","uid":"u")";
    auto create = [&] {
        return Api("Order.CreateOrder", "{" + common + R"(,"id":2,"count":1,"payType":"x"})")
            ->Get("P.orderId")
            ->OptString();
    };
    // With two paid orders, naming one can be seen to leave the other alone.
    const std::string first = create(), second = create();
    for (const std::string& id : {first, second})
        ASSERT_TRUE(http.Post("/store/confirm", httplib::Params{{"orderId", id}}));
    // Asks for the pay result as the given identity, with a raw JSON array of the order ids
    // already credited. The reported ids come back as a set, so the checks don't depend on the
    // order in which the service lists them.
    auto ask = [&](const std::string& who, const std::string& named) {
        JArrayPtr got = Api("Order.GetPayResult", "{" + who + R"(,"credited":)" + named + "}")
                            ->Get("P")
                            ->OptArray(std::make_shared<JArray>());
        std::set<std::string> ids;
        for (const auto& o : *got)
            ids.insert((*o->AsObject())["orderId"]->OptString());
        return ids;
    };
    using Ids = std::set<std::string>;
    // An empty list still counts as having the key: both orders are reported but neither is
    // delivered, which is why the same question gets the same answer again.
    EXPECT_EQ(ask(common, "[]"), (Ids{first, second}));
    EXPECT_EQ(ask(common, "[]"), (Ids{first, second})) << "reported again until named";
    EXPECT_EQ(ask(R"("appId":"a","udid":"d","uid":"v")", R"([")" + first + R"("])"), Ids{})
        << "another user names nothing of this one";
    // The other user's request named this order, yet it stays "paid", because naming only works
    // for the owner.
    EXPECT_EQ(app.orders().Status(first), "paid");
    // The list mixes a valid id, an unknown one and a number. The last two are ignored, and the
    // first order is already absent from this same answer, so names are handled before the
    // remaining orders are collected.
    EXPECT_EQ(ask(common, R"([")" + first + R"(","nope",7])"), Ids{second});
    EXPECT_EQ(app.orders().Status(first), "delivered");
    EXPECT_EQ(app.orders().Status(second), "paid");
    // The first order is named a second time here, which has no effect and does not stop the
    // second from being delivered.
    EXPECT_EQ(ask(common, R"([")" + first + R"(",")" + second + R"("])"), Ids{});
    EXPECT_EQ(app.orders().Status(second), "delivered");
    // A caller without the key: reported once, delivered as it is reported.
    const std::string third = create();
    ASSERT_TRUE(http.Post("/store/confirm", httplib::Params{{"orderId", third}}));
    EXPECT_EQ(Api("Order.GetPayResult", "{" + common + "}")->Get("P")->Count(), 1);
    EXPECT_EQ(app.orders().Status(third), "delivered");
}

TEST_F(ServerTest, AccountsKeepOnlySaltedHashes) {
    auto field = [](const JObjectPtr& r, const char* path) { return r->Get(path)->OptString(); };
    const char* reg = "/ucenter/user/register_with_username";
    const char* login = "/ucenter/user/login_with_username";
    httplib::Params user{{"username", "player_one"},
                         {"pwd", "s3cret@pw"},
                         {"appid", "a"},
                         {"device", "d"},
                         {"version", "1000000"}};
    JObjectPtr r = Form(reg, user);
    EXPECT_EQ(r->Get("code")->OptInt(-1), 0);
    EXPECT_FALSE(field(r, "data.token").empty());
    // Registering the same name again gives code 2, which differs from the code 1 of a failed
    // login.
    EXPECT_EQ(Form(reg, user)->Get("code")->OptInt(-1), 2);  // name taken

    JObjectPtr in = Form(login, user);
    EXPECT_EQ(in->Get("code")->OptInt(-1), 0);
    EXPECT_EQ(field(in, "data.open_id"), field(r, "data.open_id"));
    EXPECT_TRUE(in->Get("data.password")->IsNone());  // never echoed back
    // Params is a multimap, so emplace alone would add a second "pwd" beside the right one; the
    // old value is erased first. The new password differs only in the case of its last letter.
    httplib::Params wrong = user;
    wrong.erase("pwd");
    wrong.emplace("pwd", "s3cret@pW");
    EXPECT_EQ(Form(login, wrong)->Get("code")->OptInt(-1), 1);

    // A visitor gets made-up credentials that then work for a login.
    JObjectPtr v = Form("/ucenter/user/login_with_visitor",
                        {{"appid", "a"}, {"device", "d"}, {"version", "1000000"}});
    ASSERT_EQ(v->Get("code")->OptInt(-1), 0);
    // The visitor's password can be used here because this reply does carry it, unlike the reply
    // to a login by name.
    httplib::Params again{{"username", field(v, "data.username")},
                          {"pwd", field(v, "data.password")},
                          {"appid", "a"}};
    EXPECT_EQ(Form(login, again)->Get("code")->OptInt(-1), 0);

    // No column holds a password.
    for (auto& row : app.db().Query("SELECT * FROM accounts"))
        for (auto& col : row) {
            // Every column of every account row is searched as text, so a password kept in an
            // unexpected column would be found too. Both the chosen and the made-up password are
            // looked for.
            std::string text = wcserver::Database::Text(col);
            EXPECT_EQ(text.find("s3cret@pw"), std::string::npos);
            EXPECT_EQ(text.find(field(v, "data.password")), std::string::npos);
        }

    // The user centre trusts the token only.
    auto page = [&](const std::string& token) {
        std::string data =
            R"({"openid":")" + field(in, "data.open_id") + R"(","token":")" + token + R"("})";
        // The JSON contains quotes and braces, so it has to be encoded before it can stand in a
        // query string.
        auto res = http.Get("/user/my.html?data=" + httplib::detail::encode_query_param(data));
        return res ? res->body : "";
    };
    EXPECT_NE(page(field(in, "data.token")).find("Signed in as player_one"), std::string::npos);
    // The open id is the same valid one as in the check above; only the token differs, so the id
    // alone does not sign anyone in.
    EXPECT_NE(page("forged").find("Please sign in again"), std::string::npos);
    EXPECT_TRUE(http.Get("/ucenter/user/reset_password.html"));
}

// A hostile client announces a 256 MB body and sends none of it: every
// route answers 413 at once, without waiting for (or buffering) the body.
std::string AnnounceHugeBody(int port, const std::string& method, const std::string& path,
                             bool expectContinue) {
    // A plain socket is used so that the announced length and the bytes really sent can disagree.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // An empty result stands for any failure to get an answer, and it can't pass the callers'
        // check for a status line.
        return "";
    }
    // Receiving gives up after three seconds. A service that waited for the rest of the body would
    // therefore yield an empty string and fail the test instead of hanging it.
    timeval tv{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // The length is 256 * 1024 * 1024 = 268435456, but only the six bytes "A=x&P=" follow the
    // headers. With expectContinue the client also asks for permission before sending the body.
    std::string head = method + " " + path +
                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                       "application/x-www-form-urlencoded\r\nContent-Length: 268435456\r\n" +
                       (expectContinue ? "Expect: 100-continue\r\n" : "") + "\r\nA=x&P=";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    char buf[256];
    // One read is enough, since the callers compare only the start of the status line.
    ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

TEST_F(ServerTest, OversizedBodiesAreRefusedBeforeTheyAreRead) {
    const char* posts[] = {"/api", "/api/update/check", "/store/confirm",
                           "/ucenter/user/login_with_username", "/ucenter/user/login_with_visitor"};
    // Each route is tried with and without the Expect header. With it, the very first answer must
    // already be the refusal, not an interim "100 Continue" inviting the body.
    for (const char* path : posts)
        for (bool expect : {false, true}) {
            SCOPED_TRACE(std::string(path) + (expect ? " expect" : ""));
            std::string reply = AnnounceHugeBody(app.httpPort(), "POST", path, expect);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. A silent service gives npos and fails.
            EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply;
        }
    // A GET that announces a body is held to the same rule.
    EXPECT_EQ(AnnounceHugeBody(app.httpPort(), "GET", "/feedback", false).rfind("HTTP/1.1 413", 0),
              0u);
    // A body over a route's own limit, sent in full, is refused as well.
    auto big = http.Post("/store/confirm", std::string(wcserver::BodyLimits::FORM_LIMIT + 1, 'x'),
                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(big);
    // The body is just one byte over the limit, so this also pins down where the limit lies.
    EXPECT_EQ(big->status, 413);
    // The service goes on serving.
    EXPECT_EQ(Api("Order.GetList", "{}")->Get("P")->Count(), 4);
}

// The game's report batches, and a long backlog sent at once, are taken.
TEST_F(ServerTest, ReportBacklogsAreAccepted) {
    // Both sizes go to the same service, one after the other, and their records add up for the
    // final count.
    for (int count : {100, 300}) {
        SCOPED_TRACE(count);
        auto logs = std::make_shared<JArray>();
        for (int i = 0; i < count; ++i) {
            auto r = std::make_shared<JObject>();
            r->Add("type", "valid");
            r->Add("time", 1700000000 + i);
            r->Add("sid", "0123456789abcdef0123456789abcdef");
            // Time and session repeat between the two rounds, so the user id carries both the
            // batch size and the index. Without it, the first 100 records of the second round
            // would equal those of the first and could be dropped as repeats.
            r->Add("uid", "user-" + std::to_string(count) + "-" + std::to_string(i));
            logs->Add(r);
        }
        auto p = std::make_shared<JObject>();
        p->Add("logs", logs);
        p->Add("time", 1700000000);
        JObjectPtr reply = Api("Client.Report", p->ToString());
        // The heartbeat time serves as the sign of success: a refused batch would give -1 here,
        // and the reply is printed.
        EXPECT_EQ(reply->Get("P.hbTime")->OptInt(-1), 60) << reply->ToString();
    }
    // 100 + 300 records, none lost and none merged.
    EXPECT_EQ(app.gameCenter().StoredRecords().size(), 400u);
}

// A login for a name that does not exist costs the same hashing as a wrong
// password for one that does, so its timing tells nothing.
TEST_F(ServerTest, UnknownAccountsCostAsMuchAsWrongPasswords) {
    const char* login = "/ucenter/user/login_with_username";
    Form("/ucenter/user/register_with_username",
         {{"username", "real_player"}, {"pwd", "right-pw"}, {"appid", "a"}});
    // Measures one login by how far the hashing counter moves. The counter is static and the
    // service runs inside this process, so the test can read it directly. Counting iterations
    // gives an exact result where measuring time would vary from run to run. The answer must be
    // code 1 for either name, so it doesn't reveal which one exists.
    auto cost = [&](const char* name) {
        auto before = wcserver::AccountService::HashedIterations();
        EXPECT_EQ(Form(login, {{"username", name}, {"pwd", "wrong-pw"}, {"appid", "a"}})
                      ->Get("code")
                      ->OptInt(-1),
                  1);
        return wcserver::AccountService::HashedIterations() - before;
    };
    auto real = cost("real_player");
    // One login costs exactly one full round of hashing. The registration above is not included,
    // because the counter is read after it.
    EXPECT_EQ(real, wcserver::AccountService::kIterations);
    EXPECT_EQ(cost("nobody_here"), real);
}

TEST(ServerProgram, PrintsItsPortsAndBindsLoopbackOnly) {
    if (std::string why = server_test::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    // Wildcard and network addresses are refused by the constructor itself, before anything could
    // start listening.
    for (const char* host : {"0.0.0.0", "192.168.1.2", "::"}) {
        wcserver::ServiceOptions opt;
        opt.host = host;
        EXPECT_THROW(wcserver::ServiceApp{opt}, std::invalid_argument) << host;
    }

    const testing_support::ScratchDir scratch("wc-server");
    const auto db = scratch / "service.db";
    // Port 0 lets the system pick a free port, so the test doesn't collide with other programs;
    // the real number is known only from the line the program prints.
    online_test::ChildProcess server(
        {WC_SERVER_BIN, "--port", "0", "--db", server_test::TestDatabase(db.string())});
    std::string line = server.ReadLine();
    std::smatch m;
    // The whole line must match, not just part of it. The match results point into the line, so it
    // has to stay alive and unchanged while they are used.
    ASSERT_TRUE(std::regex_match(line, m, std::regex("listening http=(\\d+) ws=(\\d+)"))) << line;
    httplib::Client c("127.0.0.1", std::stoi(m[1]));
    auto res = c.Post("/api", httplib::Params{{"A", "Order.GetList"}, {"P", "{}"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(JObject::Parse(res->body)->Get("P")->Count(), 4);
    server.Kill();

    online_test::ChildProcess refused({WC_SERVER_BIN, "--bind", "0.0.0.0"});
    // The exit codes tell the two failures apart: 1 for an address the service refuses, 2 for an
    // argument that can't be read, such as a port that is not a number.
    EXPECT_EQ(refused.Wait(), 1);
    online_test::ChildProcess usage({WC_SERVER_BIN, "--port", "x"});
    EXPECT_EQ(usage.Wait(), 2);
}

}  // namespace
