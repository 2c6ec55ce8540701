// The reference service under the game's real traffic: many concurrent
// clients on loopback, each playing a number of players one after another.
// A player's first session makes a visitor account, reports its opening
// records with the device identity, asks for the catalogue, the update
// check and the feedback red point, sends heartbeats, buys a star pack
// (create, store confirmation, pay result) and reports its events, one
// batch twice as a client does after a lost reply; its second session signs
// in with the stored credentials and reports again.
//   BM_ServiceLoad/sqlite/1        one instance on an SQLite file
//   BM_ServiceLoad/postgresql/1    one instance on PostgreSQL
//   BM_ServiceLoad/postgresql/2    two instances on one PostgreSQL database,
//                                  each client talking to both in turn
// Both back ends flush every commit to disk (SQLite's default, PostgreSQL
// with fsync on); the figures include that cost.
// Counters: requests per second over the run, median and 99th-percentile
// latency of all requests, and the 99th percentile per kind. After each run
// every order and every event record is checked against the database: each
// created order delivered exactly once to its buyer, each record stored
// exactly once; a lost or duplicated one fails the run (exit status 1).
// The run is bounded: WC_LOAD_CLIENTS clients (default 32), WC_LOAD_PLAYERS
// players each (default 8), no new player after 60 seconds.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "json/Json.h"
#include "server/Database.h"
#include "server/GameCenterService.h"
#include "server/ServiceApp.h"
#include "tests/server/PostgresServer.h"

using namespace VelaPlugin::Data::Json;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum Kind { kLogin, kReport, kAlive, kOrder, kCheck, kOther, kKinds };
const char* const kKindNames[kKinds] = {"login", "report", "alive", "order", "check", "other"};

int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : def;
}

bool gFailed = false;

// What the clients sent and were told, for the checks after the run.
struct Ledger {
    std::mutex m;
    std::set<std::string> records;              // every record text sent
    std::map<std::string, std::string> orders;  // order id -> buyer
    std::map<std::string, int> delivered;       // order id -> times delivered
    std::vector<std::string> errors;
    void Error(const std::string& e) {
        std::lock_guard lock(m);
        if (errors.size() < 10) errors.push_back(e);
    }
};

// One load client: its own HTTP connection per request, latencies per kind.
class Player {
public:
    Player(std::vector<int> ports, Ledger& ledger, std::vector<double>* lat)
        : ports_(std::move(ports)), ledger_(ledger), lat_(lat) {}

    void Play(const std::string& name) {
        udid_ = "dev-" + name;
        // First session: a new visitor.
        JObjectPtr v = Post(kLogin, "/ucenter/user/login_with_visitor",
                            {{"appid", "wc"}, {"device", udid_}, {"version", "1000000"}});
        if (!v || v->Get("code")->OptInt(-1) != 0) return Fail("visitor login refused");
        std::string user = v->Get("data.username")->OptString();
        std::string pwd = v->Get("data.password")->OptString();
        uid_ = v->Get("data.open_id")->OptString();
        Session(name + "-1", true);
        Buy(1 + static_cast<int>(name.size() % 3));
        // Second session: the silent start-up login with stored credentials.
        JObjectPtr in = Post(kLogin, "/ucenter/user/login_with_username",
                             {{"username", user},
                              {"pwd", pwd},
                              {"appid", "wc"},
                              {"device", udid_},
                              {"version", "1000000"}});
        if (!in || in->Get("code")->OptInt(-1) != 0) return Fail("login refused");
        Session(name + "-2", false);
    }

private:
    void Session(const std::string& sid, bool first) {
        std::int64_t t = 1700000000;
        auto open = Record("open", sid, t);
        auto login = Record("login", sid, t + 1);
        login->Add("uid", uid_);
        login->Add("name", "player");
        auto opening = std::make_shared<JArray>();
        opening->Add(open);
        opening->Add(login);
        Report(opening, true);
        Api(kOther, "Order.GetList", Common());
        auto check = std::make_shared<JObject>();
        check->Add("version", 100);
        check->Add("patchVersion", 0);
        check->Add("appId", "wc");
        check->Add("pkgType", "desktop");
        check->Add("udid", udid_);
        Post(kCheck, "/api/update/check", {{"P", check->ToString()}});
        if (first) Api(kOther, "Feedback.RedPoint", Common());
        for (int i = 0; i < 2; ++i) {
            auto alive = std::make_shared<JObject>();
            alive->Add("sessionId", sid);
            Api(kAlive, "Client.Alive", alive);
        }
        auto events = std::make_shared<JArray>();
        auto valid = Record("valid", sid, t + 2);
        valid->Add("uid", uid_);
        events->Add(valid);
        events->Add(Record("close", sid, t + 3));
        Report(events, false);
        Report(events, false);  // the reply was "lost": the batch goes again
    }

    void Buy(int count) {
        auto p = Common();
        p->Add("id", 2);
        p->Add("count", count);
        p->Add("payType", "desktop");
        JObjectPtr made = Api(kOrder, "Order.CreateOrder", p);
        std::string id = made ? made->Get("orderId")->OptString() : "";
        if (id.empty()) return Fail("order not created");
        {
            std::lock_guard lock(ledger_.m);
            ledger_.orders[id] = udid_;
        }
        JObjectPtr paid = Post(kOrder, "/store/confirm", {{"orderId", id}});
        if (!paid || paid->Get("status")->OptString() != "paid") return Fail("not confirmed");
        auto result = Call(kOrder, "Order.GetPayResult", Common());
        if (!result) return;
        std::lock_guard lock(ledger_.m);
        for (int i = 0; i < result->Count(); ++i) {
            std::string got = (*result)[i]->Get("orderId")->OptString();
            if (ledger_.orders[got] != udid_) ledger_.errors.push_back("order to another buyer");
            ++ledger_.delivered[got];
        }
    }

    JObjectPtr Record(const char* type, const std::string& sid, std::int64_t time) {
        auto r = std::make_shared<JObject>();
        r->Add("type", type);
        r->Add("sid", sid);
        r->Add("time", time);
        return r;
    }

    void Report(const JArrayPtr& logs, bool identity) {
        auto p = std::make_shared<JObject>();
        p->Add("logs", JArray::Parse(logs->ToString()));
        p->Add("time", 1700000010);
        if (identity) {
            p->Add("appId", "wc");
            p->Add("pkgType", "desktop");
            p->Add("pkgVersion", "1.0");
            p->Add("udid", udid_);
            auto info = std::make_shared<JObject>();
            info->Add("model", "bench");
            p->Add("info", info);
        }
        if (!Api(kReport, "Client.Report", p)) return;
        std::lock_guard lock(ledger_.m);
        for (const JTokenPtr& r : *logs)
            ledger_.records.insert(r->ToString());
    }

    JObjectPtr Common() {
        auto p = std::make_shared<JObject>();
        p->Add("appId", "wc");
        p->Add("pkgType", "desktop");
        p->Add("udid", udid_);
        p->Add("uid", uid_);
        return p;
    }

    // The reply's "P" object (null on an error answer).
    JObjectPtr Api(Kind kind, const std::string& a, const JObjectPtr& p) {
        JTokenPtr r = Call(kind, a, p);
        if (!r) return nullptr;
        return r->IsObject() ? r->OptObject() : std::make_shared<JObject>();
    }

    JTokenPtr Call(Kind kind, const std::string& a, const JObjectPtr& p) {
        JObjectPtr reply = Post(kind, "/api", {{"A", a}, {"P", p->ToString()}});
        if (!reply) return nullptr;
        if (reply->Get("E")->IsString()) {
            Fail(a + ": " + reply->Get("E")->OptString());
            return nullptr;
        }
        return reply->Get("P");
    }

    JObjectPtr Post(Kind kind, const std::string& path, const httplib::Params& form) {
        // Requests go round the instances, as a load balancer spreads them.
        httplib::Client c("127.0.0.1", ports_[next_++ % ports_.size()]);
        c.set_read_timeout(30, 0);
        auto start = Clock::now();
        auto res = c.Post(path, form);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        lat_[kind].push_back(ms);
        if (!res || res->status != 200) {
            Fail(path +
                 (res ? " status " + std::to_string(res->status)
                      : " no reply: " + httplib::to_string(res.error())) +
                 " after " + std::to_string(static_cast<int>(ms)) + " ms");
            return nullptr;
        }
        JObjectPtr body = JObject::OptParse(res->body, nullptr);
        if (!body) Fail(path + ": reply is not an object");
        return body;
    }

    void Fail(const std::string& what) { ledger_.Error(what); }

    std::vector<int> ports_;
    size_t next_ = 0;
    Ledger& ledger_;
    std::vector<double>* lat_;
    std::string udid_, uid_;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t at = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

// Checks the database against the ledger; "" when nothing was lost or
// duplicated.
std::string Audit(wcserver::Database& db, Ledger& l) {
    std::multiset<std::string> stored;
    for (auto& row : db.Query("SELECT record FROM gc_logs"))
        stored.insert(wcserver::Database::Text(row[0]));
    size_t lostRecords = 0, doubleRecords = 0;
    for (const auto& r : l.records)
        if (stored.count(r) == 0) ++lostRecords;
    for (const auto& r : stored)
        if (stored.count(r) > 1) ++doubleRecords;
    size_t undelivered = 0, doubleOrders = 0;
    for (const auto& [id, buyer] : l.orders) {
        auto it = l.delivered.find(id);
        if (it == l.delivered.end())
            ++undelivered;
        else if (it->second > 1)
            ++doubleOrders;
    }
    auto rows = db.Query("SELECT COUNT(*) FROM orders WHERE status = 'delivered'");
    size_t deliveredInDb = static_cast<size_t>(wcserver::Database::Int(rows[0][0]));
    std::string out;
    if (lostRecords) out += std::to_string(lostRecords) + " records lost; ";
    if (doubleRecords) out += std::to_string(doubleRecords) + " records stored twice; ";
    if (stored.size() != l.records.size())
        out += std::to_string(stored.size()) + " records stored for " +
               std::to_string(l.records.size()) + " sent; ";
    if (undelivered) out += std::to_string(undelivered) + " orders not delivered; ";
    if (doubleOrders) out += std::to_string(doubleOrders) + " orders delivered twice; ";
    if (deliveredInDb != l.orders.size())
        out += std::to_string(deliveredInDb) + " orders delivered in the database for " +
               std::to_string(l.orders.size()) + " created; ";
    for (const auto& e : l.errors)
        out += e + "; ";
    return out;
}

void BM_ServiceLoad(benchmark::State& state, const std::string& backend, int instances) {
    const int clients = EnvInt("WC_LOAD_CLIENTS", 32);
    const int players = EnvInt("WC_LOAD_PLAYERS", 8);
    fs::path dir = fs::temp_directory_path() / ("wc-load-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "patches" / "files");
    // A small patch set, so the update check answers with its patches.
    std::ofstream(dir / "patches" / "patchset.json")
        << R"({"Version":100,"PatchVersion":3,"Info":"bench","Patches":)"
        << R"({"a.bundle":{"Version":3,"Size":1.5,"MD5":"0123456789abcdef0123456789abcdef"}}})";

    std::string where;
    if (backend == "postgresql") {
        std::string why = server_test::PostgresServer::Unavailable();
        if (!why.empty()) {
            state.SkipWithError(why.c_str());
            for (auto _ : state) {
            }
            return;
        }
        // Commits reach the disk, as they do for SQLite.
        static server_test::PostgresServer durable(true);
        where = durable.NewDatabase();
    } else {
        where = (dir / "service.db").string();
    }

    for (auto _ : state) {
        std::vector<std::unique_ptr<wcserver::ServiceApp>> apps;
        std::vector<int> ports;
        for (int i = 0; i < instances; ++i) {
            wcserver::ServiceOptions opt;
            opt.db = where;
            opt.patches = dir / "patches";
            apps.push_back(std::make_unique<wcserver::ServiceApp>(opt));
            apps.back()->Start();
            ports.push_back(apps.back()->httpPort());
        }
        Ledger ledger;
        std::vector<std::vector<std::vector<double>>> lat(static_cast<size_t>(clients),
                                                          std::vector<std::vector<double>>(kKinds));
        auto start = Clock::now();
        auto deadline = start + std::chrono::seconds(60);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                for (int p = 0; p < players && Clock::now() < deadline; ++p) {
                    std::vector<int> order = ports;
                    std::rotate(order.begin(), order.begin() + (c % ports.size()), order.end());
                    Player(order, ledger, lat[static_cast<size_t>(c)].data())
                        .Play(std::to_string(c) + "-" + std::to_string(p));
                }
            });
        for (auto& t : threads)
            t.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);

        std::vector<double> all, perKind[kKinds];
        for (auto& client : lat)
            for (int k = 0; k < kKinds; ++k) {
                perKind[k].insert(perKind[k].end(), client[k].begin(), client[k].end());
                all.insert(all.end(), client[k].begin(), client[k].end());
            }
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["req/s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        for (int k = 0; k < kKinds; ++k)
            state.counters[std::string("p99_") + kKindNames[k] + "_ms"] =
                Percentile(perKind[k], 0.99);
        state.counters["orders"] = static_cast<double>(ledger.orders.size());
        state.counters["records"] = static_cast<double>(ledger.records.size());

        std::string audit = Audit(apps[0]->db(), ledger);
        apps.clear();
        if (!audit.empty()) {
            gFailed = true;
            std::cerr << "BM_ServiceLoad/" << backend << "/" << instances << ": " << audit << "\n";
            state.SkipWithError(audit.c_str());
        }
    }
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    for (auto [backend, instances] :
         {std::pair{"sqlite", 1}, std::pair{"postgresql", 1}, std::pair{"postgresql", 2}})
        benchmark::RegisterBenchmark(
            ("BM_ServiceLoad/" + std::string(backend) + "/" + std::to_string(instances)).c_str(),
            [b = std::string(backend), n = instances](benchmark::State& s) {
                BM_ServiceLoad(s, b, n);
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
