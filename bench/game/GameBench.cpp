// Building the board and wheel of the largest level, one frame of swipe
// handling with 7 letters joined, and generating all 894 level records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/level/ConfigController.h"
#include "game/play/PlayScreen.h"
#include "game/scene/SceneTemplates.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "services/prefs/GameState.h"
#include "tests/support/Harness.h"

namespace {

using engine::Node;
using engine::Vec2;

// 7 letters and 16 answers: one of the largest levels.
constexpr int kW = 9, kS = 4, kL = 17;

struct Store {
    engine::SettingsStore store;
    Store() {
        engine::PlayerPrefs::Bind(&store);
        testing_support::UseProjectAssets();
        GameState::Reset();
        GameState::currentWorld = kW;
        GameState::currentSubWorld = kS;
        GameState::currentLevel = kL;
    }
    ~Store() { engine::PlayerPrefs::Bind(nullptr); }
};

// Pan::Load and WordRegion::Load on fresh objects, as the play screen does.
void BM_BuildBoardAndWheelOfTheLargestLevel(benchmark::State& state) {
    Store s;
    testing_support::Harness h;
    h.root()->AddChild("Config")->AddComponent<ConfigController>();
    SceneTemplates::Create(h.root());
    auto level = Brisk::Utils::Load(kW, kS, kL);
    if (!level) return state.SkipWithError("level record missing");
    for (auto _ : state) {
        Node* screen = h.root()->AddChild("Screen");
        screen->StretchToParent();
        Node* p = screen->AddChild("Preview");
        auto* preview = p->AddComponent<TextPreview>();
        preview->text = p->AddChild("Text")->AddComponent<engine::Text>();
        Node* wheel = screen->AddChild("Wheel");
        auto* pan = wheel->AddComponent<Pan>();
        pan->centerPoint = wheel->AddChild("CenterPoint");
        pan->textPreview = preview;
        Node* b = screen->AddChild("Board");
        b->SetSize({1020, 650});
        auto* board = b->AddComponent<WordRegion>();
        board->textPreview = preview;

        pan->Load(*level);
        board->Load(*level);
        benchmark::DoNotOptimize(board->lines.size());

        state.PauseTiming();
        h.engine().Destroy(screen);
        h.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBoardAndWheelOfTheLargestLevel)->Unit(benchmark::kMicrosecond);

// The whole play screen: assembly and its first frame (level load included).
void BM_PlayScreenStart(benchmark::State& state) {
    Store s;
    for (auto _ : state) {
        testing_support::Harness h;
        PlayScreen::Build(h.engine(), h.root());
        h.Step();
        benchmark::DoNotOptimize(WordRegion::instance);
    }
}
BENCHMARK(BM_PlayScreenStart)->Unit(benchmark::kMicrosecond);

// One engine frame while a finger holds a chain through all 7 letters and
// moves (nothing is joined or un-joined): input, every Update (the swipe,
// the smoothed chain), the scheduler.
void BM_SwipeFrameWith7LettersJoined(benchmark::State& state) {
    Store s;
    testing_support::Harness h;
    PlayScreen::Build(h.engine(), h.root());
    h.Step(2);
    const Pan* pan = Pan::instance;
    if (!pan || pan->numLetters != 7) return state.SkipWithError("not a 7-letter wheel");
    h.Down(pan->letterPositions[0].xy());
    for (int k = 1; k < 7; ++k)
        h.Move(pan->letterPositions[static_cast<size_t>(k)].xy());
    if (LineDrawer::instance->currentIndexes.size() != 7)
        return state.SkipWithError("chain incomplete");
    const Vec2 a{540, 560}, b{560, 590};  // the wheel's middle, far from every letter
    bool flip = false;
    for (auto _ : state) {
        h.engine().input().QueuePointer(engine::PointerPhase::Move, flip ? a : b);
        flip = !flip;
        h.engine().Tick(testing_support::Harness::kFrame);
    }
    state.counters["chain_points"] = static_cast<double>(LineDrawer::instance->positions.size());
}
BENCHMARK(BM_SwipeFrameWith7LettersJoined)->Unit(benchmark::kMicrosecond);

// The level generator writing all 894 records from the word lists.
void BM_GenerateAll894Levels(benchmark::State& state) {
    auto out = std::filesystem::temp_directory_path() / "wc_bench_levels";
    const std::string command =
        std::string("\"") + LEVELGEN_PATH + "\" --out \"" + out.string() + "\" >/dev/null 2>&1";
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        if (std::system(command.c_str()) != 0) return state.SkipWithError("levelgen failed");
    }
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_GenerateAll894Levels)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
