// Several service processes on one database, as behind a load balancer:
// what one instance stored (accounts, tokens, orders, reports, settings)
// serves on another, and what must happen once (delivering an order,
// taking a user name, creating the schema and the catalogue) happens once
// however the requests are spread over the instances. Run on both back
// ends; each instance has its own connection(s) to the database.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "json/Json.h"
#include "server/GameCenterService.h"
#include "server/OrderService.h"
#include "server/ServiceApp.h"
#include "tests/server/BackendTest.h"

namespace server_test {
namespace {

using namespace VelaPlugin::Data::Json;

class MultiInstanceTest : public BackendTest {
protected:
    // `n` started instances on one new database.
    void StartInstances(int n) {
        where = NewDatabase();
        for (int i = 0; i < n; ++i) {
            wcserver::ServiceOptions opt;
            opt.db = where;
            apps.push_back(std::make_unique<wcserver::ServiceApp>(opt));
            apps.back()->Start();
        }
    }
    JObjectPtr Api(size_t instance, const std::string& a, const std::string& p) {
        httplib::Client c("127.0.0.1", apps[instance]->httpPort());
        auto res = c.Post("/api", httplib::Params{{"A", a}, {"P", p}});
        EXPECT_TRUE(res && res->status == 200) << a;
        return res ? JObject::Parse(res->body) : std::make_shared<JObject>();
    }
    // The status and the reply of a form post.
    std::pair<int, JObjectPtr> Form(size_t instance, const std::string& path,
                                    const httplib::Params& fields) {
        httplib::Client c("127.0.0.1", apps[instance]->httpPort());
        auto res = c.Post(path, fields);
        if (!res) return {0, std::make_shared<JObject>()};
        return {res->status, JObject::OptParse(res->body)};
    }

    std::string where;
    std::vector<std::unique_ptr<wcserver::ServiceApp>> apps;
};

const std::string kBuyer = R"("appId":"a","udid":"d","uid":"u")";

TEST_P(MultiInstanceTest, EveryPaidOrderIsDeliveredOnceWhicheverInstanceIsAsked) {
    StartInstances(2);
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
        ids.push_back(Api(i % 2, "Order.CreateOrder", "{" + kBuyer + R"(,"id":2,"count":1})")
                          ->Get("P.orderId")
                          ->OptString());
        // The store confirms on the other instance.
        EXPECT_EQ(Form((i + 1) % 2, "/store/confirm", {{"orderId", ids.back()}}).first, 200);
    }
    // Many polls at once, spread over both instances.
    std::mutex m;
    std::map<std::string, int> delivered;
    std::vector<std::thread> pollers;
    std::atomic<int> ready{0};
    const int kPollers = 12;
    for (int t = 0; t < kPollers; ++t)
        pollers.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", apps[t % 2]->httpPort());
            c.set_keep_alive(true);
            ++ready;
            while (ready < kPollers)
                std::this_thread::yield();
            for (int round = 0; round < 3; ++round) {
                auto res = c.Post("/api", httplib::Params{{"A", "Order.GetPayResult"},
                                                          {"P", "{" + kBuyer + "}"}});
                ASSERT_TRUE(res && res->status == 200);
                JTokenPtr list = JObject::Parse(res->body)->Get("P");
                std::lock_guard lock(m);
                for (int k = 0; k < list->Count(); ++k)
                    ++delivered[(*list)[k]->Get("orderId")->OptString()];
            }
        });
    for (auto& t : pollers)
        t.join();
    EXPECT_EQ(delivered.size(), ids.size());
    for (const auto& id : ids) {
        EXPECT_EQ(delivered[id], 1) << id;
        EXPECT_EQ(apps[0]->orders().Status(id), "delivered");
    }
}

TEST_P(MultiInstanceTest, WhatOneInstanceStoredServesOnAnother) {
    StartInstances(2);
    // A visitor made on one instance signs in and is recognised on the other.
    auto [status, visitor] =
        Form(0, "/ucenter/user/login_with_visitor", {{"appid", "a"}, {"device", "d"}});
    ASSERT_EQ(visitor->Get("code")->OptInt(-1), 0);
    auto [inStatus, in] = Form(1, "/ucenter/user/login_with_username",
                               {{"appid", "a"},
                                {"username", visitor->Get("data.username")->OptString()},
                                {"pwd", visitor->Get("data.password")->OptString()}});
    EXPECT_EQ(in->Get("code")->OptInt(-1), 0);
    EXPECT_EQ(in->Get("data.open_id")->OptString(), visitor->Get("data.open_id")->OptString());
    std::string data = R"({"openid":")" + visitor->Get("data.open_id")->OptString() +
                       R"(","token":")" + visitor->Get("data.token")->OptString() + R"("})";
    httplib::Client c("127.0.0.1", apps[1]->httpPort());
    auto page = c.Get("/user/my.html?data=" + httplib::detail::encode_query_param(data));
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("Signed in as guest_"), std::string::npos);

    // A report retried on the other instance is stored once; settings made
    // through one instance are handed out by every one.
    apps[0]->gameCenter().SetHeartbeat(7);
    std::string batch =
        R"({"logs":[{"type":"open","sid":"s1","time":5}],"time":9,"appId":"a","udid":"d"})";
    Api(0, "Client.Report", batch);
    EXPECT_EQ(Api(1, "Client.Report", batch)->Get("P.hbTime")->OptInt(-1), 7);
    Api(1, "Client.Report", R"({"logs":[{"type":"close","sid":"s1","time":8}],"time":9})");
    EXPECT_EQ(apps[0]->gameCenter().StoredRecords(),
              (std::vector<std::string>{R"({"type":"open","sid":"s1","time":5})",
                                        R"({"type":"close","sid":"s1","time":8})"}));
}

TEST_P(MultiInstanceTest, ANameIsTakenOnceByConcurrentSignUps) {
    StartInstances(2);
    std::atomic<int> made{0}, taken{0}, other{0};
    std::vector<std::thread> users;
    for (int t = 0; t < 8; ++t)
        users.emplace_back([&, t] {
            auto [status, r] = Form(t % 2, "/ucenter/user/register_with_username",
                                    {{"appid", "a"}, {"username", "same_name"}, {"pwd", "pw1234"}});
            int code = status == 200 ? static_cast<int>(r->Get("code")->OptInt(-1)) : -status;
            (code == 0 ? made : code == 2 ? taken : other)++;
        });
    for (auto& t : users)
        t.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(taken, 7);
    EXPECT_EQ(other, 0);
}

TEST_P(MultiInstanceTest, InstancesStartingTogetherShareOneSchemaAndCatalogue) {
    where = NewDatabase();
    std::vector<std::unique_ptr<wcserver::ServiceApp>> started(5);
    std::vector<std::string> errors(started.size());
    std::vector<std::thread> starters;
    for (size_t i = 0; i < started.size(); ++i)
        starters.emplace_back([&, i] {
            try {
                wcserver::ServiceOptions opt;
                opt.db = where;
                started[i] = std::make_unique<wcserver::ServiceApp>(opt);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    for (auto& t : starters)
        t.join();
    for (const auto& e : errors)
        EXPECT_EQ(e, "");
    ASSERT_TRUE(started[0]);
    apps.push_back(std::move(started[0]));
    apps[0]->Start();
    EXPECT_EQ(Api(0, "Order.GetList", "{}")->Get("P")->Count(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, MultiInstanceTest, ::testing::Values("sqlite", "postgresql"),
                         BackendName);

}  // namespace
}  // namespace server_test
