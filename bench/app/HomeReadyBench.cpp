// From an empty engine to the home screen taking input, as the program
// starts: the start screen boots the client on the desktop plug-in (fresh
// data directory, offline), fades to the home screen, and every frame is
// drawn offscreen at 1080x1920. Wall time is the work; "game_s" is the
// game time those frames cover (the plug-in's answer and the fades).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativePlatform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "game/scene/Scenes.h"
#include "game/screens/ScreenFader.h"
#include "game/startmenu/ModMenu.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/GameServices.h"
#include "services/prefs/GameState.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

bool HomeReady(const engine::Engine& e) {
    return e.activeSceneIndex() == Scenes::kHome && ScreenFader::instance &&
           !ScreenFader::instance->blocking();
}

void BM_StartToHomeInteractive(benchmark::State& state) {
    engine::Log::SetStderr(false);
    testing_support::UseProjectAssets();
    fs::path dir = fs::temp_directory_path() / "wc_bench_home";
    platform::SoftwareRenderer renderer(1080, 1920);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Resources::SetDataDir(dir);
        engine::SettingsStore store(dir / "settings.store");
        engine::PlayerPrefs::Bind(&store);
        GameState::Reset();
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        VelaPlugin::Desktop::DesktopPlatform::Install();
        state.ResumeTiming();
        {
            testing_support::Harness h;
            h.engine().SetTextMeasurer(&renderer);
            GameServices::Install(h.engine());
            Scenes::Register(h.engine(), UI::ModMenu::Build);
            h.engine().LoadScene(Scenes::kMenu);
            long n = 0;
            while (!HomeReady(h.engine()) && n < 100'000) {
                h.Step();
                h.engine().Render(renderer);
                ++n;
            }
            frames += n;
            if (!HomeReady(h.engine())) return state.SkipWithError("the home screen never came");
            state.PauseTiming();
        }
        VelaPlugin::NativePlatform::Install(nullptr);
        engine::PlayerPrefs::Bind(nullptr);
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["game_s"] =
        double(frames) * testing_support::Harness::kFrame / double(state.iterations());
    engine::Resources::SetDataDir({});
    engine::Log::SetStderr(true);
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToHomeInteractive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
