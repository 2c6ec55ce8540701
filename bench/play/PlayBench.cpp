// The play screen as a player's device runs it: one whole frame (input,
// updates, scheduler and the offscreen draw at 1080x1920) while a finger
// drags a chain through all 7 letters, and the resident memory then.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/SettingsStore.h"
#include "game/play/PlayScreen.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/prefs/GameState.h"
#include "tests/support/Harness.h"

namespace {

// Resident set size of this process in MiB, from /proc.
double ResidentMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_PlayScreenDragFrameWithDraw(benchmark::State& state) {
    engine::SettingsStore store;
    engine::PlayerPrefs::Bind(&store);
    testing_support::UseProjectAssets();
    GameState::Reset();
    GameState::currentWorld = 9;  // a 7-letter wheel with 16 answers
    GameState::currentSubWorld = 4;
    GameState::currentLevel = 17;

    testing_support::Harness h;
    platform::SoftwareRenderer renderer(1080, 1920);
    h.engine().SetTextMeasurer(&renderer);
    PlayScreen::Build(h.engine(), h.root());
    h.Step(30);  // past the start-up animations
    const Pan* pan = Pan::instance;
    if (!pan || pan->numLetters != 7) return state.SkipWithError("not a 7-letter wheel");
    h.Down(pan->letterPositions[0].xy());
    for (int k = 1; k < 7; ++k)
        h.Move(pan->letterPositions[static_cast<size_t>(k)].xy());
    if (LineDrawer::instance->currentIndexes.size() != 7)
        return state.SkipWithError("chain incomplete");

    const engine::Vec2 a{540, 560}, b{560, 590};  // inside the wheel, away from the letters
    bool flip = false;
    for (auto _ : state) {
        h.engine().input().QueuePointer(engine::PointerPhase::Move, flip ? a : b);
        flip = !flip;
        h.engine().Tick(testing_support::Harness::kFrame);
        h.engine().Render(renderer);
        benchmark::DoNotOptimize(renderer.Pixels().data());
    }
    state.counters["rss_MiB"] = ResidentMiB();
    state.counters["fps_one_core"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    engine::PlayerPrefs::Bind(nullptr);
}
BENCHMARK(BM_PlayScreenDragFrameWithDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
