// What a frame costs while a finger drags across the play screen's wheel
// and back at 1080x1920: input, updates, the scheduler and the paint, per
// frame, as a median and a 99th percentile. Three ways to paint:
//   software_damage  the frame painter: only the damaged rectangles
//   software_full    every frame painted whole (what the window did before)
//   gpu              SDL_Renderer geometry and textures in a window on an
//                    Xvfb display the benchmark starts (whatever GL there
//                    is), presented
// Then the resident memory after playing 20 levels at 1080x1920, through a
// window on the GPU path and in software.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/SceneRenderer.h"
#include "engine/SettingsStore.h"
#include "game/play/PlayScreen.h"
#include "game/wheel/Pan.h"
#include "platform/sdl/GpuRenderer.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/prefs/GameState.h"
#include "tests/game/PlaySession.h"
#include "tests/platform/XvfbDisplay.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;

// Resident set of this process, from the kernel's status text. The kernel gives the figure in kB;
// stod skips the blanks before it and stops at the unit, so "VmRSS: 204800 kB" gives 200. Returns
// 0 when the line is not found.
double ResidentMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// One display for the whole run.
testing_support::XvfbDisplay& Display() {
    // Started by the first call and shared by later ones, so a run that never asks for the GPU
    // starts no X server.
    static testing_support::XvfbDisplay display("1200x2048x24");
    // The initialiser of a static runs once. SDL reads both variables when its video part starts,
    // so GpuWindow calls Display() before it creates the SdlContext. If the server failed, the
    // environment is left alone.
    static bool set = [] {
        if (display.Ok()) {
            setenv("DISPLAY", display.display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        return true;
    }();
    (void)set;
    return display;
}

// A window of the play-screen size with the GPU renderer on it.
struct GpuWindow {
    engine::Input input;
    // Members are destroyed in reverse order: the renderer goes first, then the window it draws
    // in, then SDL itself. Keep these three in this order.
    std::unique_ptr<platform::SdlContext> sdl;
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::GpuRenderer> gpu;
    std::string error;

    // Leaves a reason in error instead of throwing; callers must test it before they use gpu or
    // window, which may be null. The GPU renderer is given the address of text, so both benchmarks
    // declare that renderer before the window and it outlives it.
    GpuWindow(platform::SoftwareRenderer& text) {
        if (!Display().Ok()) {
            error = "no Xvfb display";
            return;
        }
        sdl = std::make_unique<platform::SdlContext>(platform::SdlContext::Mode::Video);
        platform::SdlWindow::Options o;
        o.width = 1080;
        o.height = 1920;
        // Waiting for the display's refresh would hide the cost of the frame.
        o.vsync = false;
        window = std::make_unique<platform::SdlWindow>(input, o);
        // A window of another size would paint another number of pixels, and the modes could no
        // longer be compared.
        if (!window->Ok() || window->FramebufferSize() != Vec2(1080, 1920)) {
            error = "no 1080x1920 window";
            return;
        }
        gpu = std::make_unique<platform::GpuRenderer>(window->RendererHandle(), &text);
        if (!gpu->Ok()) error = "no SDL_RenderGeometry";
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(window->RendererHandle(), &info) == 0) name = info.name;
    }
    std::string name;
};

// Drives the same drag through each way of painting. The scene, wheel and path are set up untimed;
// then each iteration queues one pointer move, ticks the engine once and paints once.
void BM_SwipeFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));  // 0 damage, 1 full, 2 gpu
    engine::SettingsStore store;
    engine::PlayerPrefs::Bind(&store);
    testing_support::UseProjectAssets();
    GameState::Reset();
    GameState::currentWorld = 9;  // a 7-letter wheel
    GameState::currentSubWorld = 4;
    GameState::currentLevel = 17;

    testing_support::Harness h;
    platform::SoftwareRenderer renderer(1080, 1920);
    std::unique_ptr<GpuWindow> win;
    if (mode == 2) {
        win = std::make_unique<GpuWindow>(renderer);
        if (!win->error.empty()) return state.SkipWithError(win->error.c_str());
        state.SetLabel(win->name);
    }
    h.engine().SetTextMeasurer(&renderer);
    PlayScreen::Build(h.engine(), h.root());
    h.Step(30);  // past the start-up animations
    const Pan* pan = Pan::instance;
    // The path below reads letters 0 and 3, which lie across from each other on a wheel of seven.
    if (!pan || pan->numLetters != 7) return state.SkipWithError("not a 7-letter wheel");

    // Across the wheel from one letter to the one opposite and back.
    const Vec2 from = pan->letterPositions[0].xy(), to = pan->letterPositions[3].xy();
    // 41 points out (0 to 40) and 39 back (39 to 1) make a cycle of 80. Neither end is repeated,
    // so wrapping round from the last point to the first is a step like the others.
    std::vector<Vec2> path;
    for (int i = 0; i <= 40; ++i)
        path.push_back(from + (to - from) * (float(i) / 40));
    for (int i = 39; i > 0; --i)
        path.push_back(path[static_cast<size_t>(i)]);
    // Both options are on in mode 0 alone; modes 1 and 2 share the same settings and differ in
    // what they paint to.
    engine::FramePainter painter({mode == 0, mode == 0});
    // The press gets a frame of its own before the loop, so each timed frame is a move with the
    // finger already down.
    h.engine().input().QueuePointer(engine::PointerPhase::Down, from);
    h.engine().Tick(testing_support::Harness::kFrame);

    std::vector<double> ms;
    size_t k = 0;
    for (auto _ : state) {
        // The library reports an average, so each frame is also timed by hand to get the median
        // and percentile.
        auto t0 = std::chrono::steady_clock::now();
        h.engine().input().QueuePointer(engine::PointerPhase::Move, path[k++ % path.size()]);
        h.engine().Tick(testing_support::Harness::kFrame);
        if (mode == 2) {
            painter.Paint(h.engine(), *win->gpu);
            win->window->PresentDrawn();
        } else {
            painter.Paint(h.engine(), renderer);
            benchmark::DoNotOptimize(renderer.Pixels().data());
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        // With 600 samples the median is entry 300 and this is entry 594 of the sorted times.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    engine::PlayerPrefs::Bind(nullptr);
}
// The fixed 600 frames are 7.5 rounds of the 80-point path, the same motion for each mode.
BENCHMARK(BM_SwipeFrame)
    ->ArgName("software_damage0_full1_gpu2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// Cuts the answers field out of a level record with a regex and splits it at the bars: "cat|dog"
// gives CAT and DOG. The pattern allows no blank around the colon. A file that cannot be read, or
// has no match, gives an empty list, and the caller then plays no words.
std::vector<std::string> Answers(int world, int subWorld, int level) {
    std::ifstream in(std::string(WC_ASSETS_DIR) + "/levels/World_" + std::to_string(world) +
                     "/SubWorld_" + std::to_string(subWorld) + "/Level_" + std::to_string(level) +
                     ".json");
    std::stringstream s;
    s << in.rdbuf();
    std::string json = s.str();
    std::smatch m;
    std::vector<std::string> words;
    if (!std::regex_search(json, m, std::regex("\"answers\":\"([^\"]*)\""))) return words;
    std::stringstream list(m[1].str());
    for (std::string w; std::getline(list, w, '|');) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        for (char& c : w)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        words.push_back(w);
    }
    return words;
}

void BM_ResidentAfterTwentyLevels(benchmark::State& state) {
    // Here 0 means GPU, unlike BM_SwipeFrame, where 0 is a software mode.
    const bool onGpu = state.range(0) == 0;
    engine::SettingsStore store;
    // The window's text measurer, and in software its framebuffer.
    platform::SoftwareRenderer renderer(1080, 1920);
    std::unique_ptr<GpuWindow> win;
    if (onGpu) {
        win = std::make_unique<GpuWindow>(renderer);
        if (!win->error.empty()) return state.SkipWithError(win->error.c_str());
    }
    // Taken once the renderer and any window exist, so their memory is part of the baseline.
    const double atStart = ResidentMiB();
    double afterFirst = 0;
    for (auto _ : state) {
        game_test::PlaySession session(store);
        int played = 0;
        // The count of 20 ends both loops: 12 levels of the first sub-world, then 8 of the second.
        for (int sub = 0; sub < 5 && played < 20; ++sub)
            for (int level = 0; level < 12 && played < 20; ++level) {
                session.Open(0, sub, level);
                engine::Engine& e = session.harness().engine();
                e.SetTextMeasurer(&renderer);
                // A new painter for each level, so nothing it remembers of the last level's frames
                // is carried over.
                engine::FramePainter painter;
                // One tick and one paint. The GPU path presents only when the painter reports that
                // it painted something.
                auto frame = [&] {
                    e.Tick(testing_support::Harness::kFrame);
                    if (!onGpu)
                        painter.Paint(e, renderer);
                    else if (painter.Paint(e, *win->gpu).painted)
                        win->window->PresentDrawn();
                };
                for (const std::string& word : Answers(0, sub, level)) {
                    // Needs at least one point, since the first and last are read without a test.
                    std::vector<Vec2> path = session.PathFor(word);
                    e.input().QueuePointer(engine::PointerPhase::Down, path[0]);
                    frame();
                    for (size_t i = 1; i < path.size(); ++i) {
                        e.input().QueuePointer(engine::PointerPhase::Move, path[i]);
                        frame();
                        frame();
                    }
                    e.input().QueuePointer(engine::PointerPhase::Up, path.back());
                    for (int i = 0; i < 30; ++i)
                        frame();
                }
                for (int i = 0; i < 90; ++i)
                    frame();
                if (++played == 1) afterFirst = ResidentMiB();
            }
    }
    const double atEnd = ResidentMiB();
    state.SetLabel(onGpu ? "gpu" : "software");
    state.counters["rss_MiB"] = atEnd;
    state.counters["rss_at_start_MiB"] = atStart;
    // 19 levels follow the first, whose one-time loading is left out by starting from afterFirst:
    // 120 MiB growing to 139 gives 1 per level.
    state.counters["growth_per_level_MiB"] = (atEnd - afterFirst) / 19;
    if (win) state.counters["gpu_texture_MiB"] = double(win->gpu->TextureBytes()) / (1 << 20);
}
BENCHMARK(BM_ResidentAfterTwentyLevels)
    ->ArgName("gpu0_software1")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
