// RPC round trips on loopback: WsClient against the service's WebSocket
// endpoint in the same process. Each iteration sends requests and runs
// engine frames (no sleeping) until every reply has arrived, so the figure
// includes the hand-over from the connection thread to the main thread.
//   BM_RpcRoundTrip/0      one request at a time (queued Req), plain frames
//   BM_RpcRoundTrip/1      the same with AES-encrypted frames
//   BM_RpcPipelined/N      N requests in flight at once (ReqNow)

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Log.h"
#include "json/Json.h"
#include "online/rpc/WsClient.h"
#include "server/RpcEndpoint.h"
#include "tests/support/Harness.h"

using namespace VelaPlugin::RPC;
using namespace VelaPlugin::Data::Json;

namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIV = "fedcba9876543210";

// One engine frame whose length is the real time since the previous one,
// so the client's time-outs see real time however fast the loop spins.
class RealTimeStepper {
public:
    explicit RealTimeStepper(testing_support::Harness& h) : h_(h) {}
    void Step() {
        auto now = std::chrono::steady_clock::now();
        h_.Step(1, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

private:
    testing_support::Harness& h_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

struct Loopback {
    explicit Loopback(bool encrypted) : endpoint(encrypted ? kKey : "", encrypted ? kIV : "") {
        int port = endpoint.Start("127.0.0.1", 0);
        client = WsClient::Create();
        client->URL = "ws://127.0.0.1:" + std::to_string(port) + "/";
        if (encrypted) {
            client->EncryptKey = kKey;
            client->EncryptIV = kIV;
        }
        client->WriteLog = getenv("RPC_BENCH_LOG") != nullptr;
        client->Connect();
        while (!client->IsConnected())
            step.Step();
        step.Step();
    }
    ~Loopback() {
        h.engine().Destroy(client->node());
        h.Step();
    }
    testing_support::Harness h;
    RealTimeStepper step{h};
    wcserver::RpcEndpoint endpoint;
    WsClient* client = nullptr;
};

JObjectPtr Param() {
    return JObject::Parse(R"({"word":"STAR","level":[1,2,3]})");
}

void BM_RpcRoundTrip(benchmark::State& state) {
    Loopback lb(state.range(0) != 0);
    JObjectPtr p = Param();
    for (auto _ : state) {
        bool done = false;
        lb.client->Req("Echo.Echo", p, [&](const RPCResp& r) { done = r.Success(); });
        while (!done)
            lb.step.Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcRoundTrip)->Arg(0)->Arg(1)->UseRealTime();

void BM_RpcPipelined(benchmark::State& state) {
    engine::Log::SetStderr(false);
    Loopback lb(false);
    JObjectPtr p = Param();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int replies = 0;
        for (int i = 0; i < n; ++i)
            lb.client->ReqNow("Echo.Echo", p, [&](const RPCResp&) { ++replies; });
        while (replies < n)
            lb.step.Step();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RpcPipelined)->Arg(16)->Arg(128)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
