// HttpManager and the curl client: the per-frame cost of the manager with
// 100 outstanding requests, and patch download throughput on loopback
// through the curl client, through HttpManager ticking an engine, and with
// the curl command-line tool fetching the same file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "online/http/HttpManager.h"
#include "platform/net/CurlWebClient.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/FakeWebClient.h"

namespace {

using VelaPlugin::Http::HttpManager;

// One engine frame with `n` requests outstanding (never finishing, with a
// progress callback each), against the same frame with none.
void BM_HttpManagerFrame(benchmark::State& state) {
    engine::Engine e;
    testing_support::FakeWebClient client;
    const int n = static_cast<int>(state.range(0));
    float sum = 0;
    for (int i = 0; i < n; ++i)
        HttpManager::Get(
            "http://127.0.0.1/r" + std::to_string(i), nullptr, [&sum](float p) { sum += p; }, 0);
    if (n == 0) HttpManager::Ins();
    e.Tick(1.0 / 60);
    for (auto _ : state) {
        e.Tick(1.0 / 60);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["outstanding"] = static_cast<double>(HttpManager::Ins()->OutstandingCount());
}
BENCHMARK(BM_HttpManagerFrame)->Arg(0)->Arg(100);

// The patch file every download benchmark fetches.
class Loopback {
public:
    static Loopback& Get() {
        static Loopback instance;
        return instance;
    }
    std::string url() const { return server_.Url("/patch.bin"); }
    size_t size() const { return body_.size(); }

private:
    Loopback() : body_(32u << 20, '\0') {
        for (size_t i = 0; i < body_.size(); ++i)
            body_[i] = static_cast<char>(i * 2654435761u >> 24);
        server_.server().Get("/patch.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/octet-stream");
        });
        server_.Start();
    }
    std::string body_;
    testing_support::LoopbackServer server_;
};

void BM_DownloadCurlWebClient(benchmark::State& state) {
    auto& lb = Loopback::Get();
    platform::net::CurlWebClient client;
    for (auto _ : state) {
        auto r = client.Get(lb.url());
        while (!r->isDone())
            client.Poll();
        if (r->bytes().size() != lb.size()) state.SkipWithError("short body");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(lb.size()));
}
BENCHMARK(BM_DownloadCurlWebClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the game does it: one poll and one engine frame per loop turn.
void BM_DownloadHttpManager(benchmark::State& state) {
    auto& lb = Loopback::Get();
    engine::Engine e;
    platform::net::CurlWebClient client;
    engine::WebClient::SetCurrent(&client);
    for (auto _ : state) {
        bool done = false;
        size_t got = 0;
        HttpManager::Get(
            lb.url(),
            [&](const std::optional<std::string>&, engine::WebRequestPtr www) {
                done = true;
                got = www->bytes().size();
            },
            nullptr, 0);
        while (!done) {
            client.Poll();
            e.Tick(0);
        }
        if (got != lb.size()) state.SkipWithError("short body");
    }
    engine::WebClient::SetCurrent(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(lb.size()));
}
BENCHMARK(BM_DownloadHttpManager)->Unit(benchmark::kMillisecond)->UseRealTime();

// The curl tool on the same file (includes starting the process).
void BM_DownloadCurlTool(benchmark::State& state) {
    auto& lb = Loopback::Get();
    const std::string cmd = "curl -s -f -o /dev/null '" + lb.url() + "'";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(lb.size()));
}
BENCHMARK(BM_DownloadCurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
