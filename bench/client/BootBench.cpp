// Boot of the client with the desktop plug-in: from Client::Create() to
// Inited, the plug-in answering its init request one frame later.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Log.h"
#include "engine/NativePlatform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

void BM_ClientBootToInited(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::SettingsStore store;
    engine::PlayerPrefs::Bind(&store);
    testing_support::UseProjectAssets();
    fs::path dir = fs::temp_directory_path() / "wc_bench_client";
    fs::create_directories(dir);
    engine::Resources::SetDataDir(dir);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // Install receives their path.
    std::ofstream(dir / "desktop.json") << R"({"InitDelayFrames":1})";
    VelaPlugin::Desktop::DesktopPlatform::Install({dir / "desktop.json"});

    // Runs on across iterations, so the cap of 1,000,000 in the loop below bounds the frames of
    // all boots together, not of one.
    long frames = 0;
    for (auto _ : state) {
        testing_support::Harness h;
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        VelaPlugin::Client* client = VelaPlugin::Client::Create();
        // The callback does nothing: the loop below polls IsInited() between frames instead.
        client->Init([] {});
        while (!VelaPlugin::Client::IsInited() && frames < 1'000'000) {
            h.Step();
            ++frames;
        }
        if (!VelaPlugin::Client::IsInited()) return state.SkipWithError("the client never booted");
    }
    // Mean frames per boot: 300 frames over 100 boots give 3.
    state.counters["frames"] = double(frames) / double(state.iterations());
    VelaPlugin::NativePlatform::Install(nullptr);
    engine::Resources::SetDataDir({});
    // The store is a local of this function, so the global binding has to be dropped before it
    // goes out of scope.
    engine::PlayerPrefs::Bind(nullptr);
    engine::Log::SetStderr(true);
    fs::remove_all(dir);
}
BENCHMARK(BM_ClientBootToInited)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
