// The real program in a window (540x960) on an Xvfb display the benchmark
// starts, left alone: its CPU time as a share of one core over 10 s on the
// home screen and over 10 s on the paused play screen of a first level
// (reached by a script that taps through the menus), and its resident
// memory at the end. Beside them, 5 s of the first run's home screen, where
// a finger hint taps in place (an animation: frames at the frame rate,
// repainting only the hand). Once with the GPU renderer, once with the
// software one.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/XvfbDisplay.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double ResidentMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_IdleWindow(benchmark::State& state) {
    const bool gpu = state.range(0) == 0;
    testing_support::XvfbDisplay display("1280x1024x24");
    if (!display.Ok()) return state.SkipWithError("Xvfb is not available");
    fs::path dir = fs::temp_directory_path() / ("wc-idle-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // A first run: the home screen from about 2 s, with its tapping finger
    // hint; at 9 s Play (tapped) into the world map and back, which retires the hint;
    // from 23 s through the menus into a first level, its how-to-play card
    // closed with back, then back again: the pause dialog from about 30 s.
    {
        std::ofstream script(dir / "idle.script");
        script << "wait 9\ntap 540 760\nwait 1.0\nkey back\n"
                  "wait 12.5\ntap 540 760\nwait 1.0\ntap 540 1446\nwait 1.0\ntap 167 1501\n"
                  "wait 1.5\nkey back\nwait 1.0\nkey back\n";
    }
    std::vector<std::string> args = {WC_GAME_EXE,
                                     "--window",
                                     "540x960",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--script",
                                     (dir / "idle.script").string(),
                                     "--renderer",
                                     gpu ? "gpu" : "software"};
    std::vector<std::string> env = {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER=x11",
                                    "HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv = testing_support::CStringArray(args);
    std::vector<char*> envp = testing_support::CStringArray(env);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, (dir / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0)
        return state.SkipWithError("cannot start the game");
    posix_spawn_file_actions_destroy(&fa);

    // CPU share of one core over [from, to) seconds after the start.
    const auto start = std::chrono::steady_clock::now();
    auto share = [&](double from, double to) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::duration<double>(from)));
        double c0 = CpuSeconds(pid);
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::duration<double>(to)));
        double c1 = CpuSeconds(pid);
        return (c1 - c0) /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double hint = 0, home = 0, play = 0, rss = 0;
    for (auto _ : state) {
        hint = share(3.5, 8.5);
        home = share(12, 22);
        play = share(32, 42);
        rss = ResidentMiB(pid);
    }
    int status = 0;
    bool alive = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    fs::remove_all(dir);
    if (!alive) return state.SkipWithError("the game quit early");
    state.SetLabel(gpu ? "gpu" : "software");
    state.counters["hint_cpu_pct"] = hint * 100;
    state.counters["home_cpu_pct"] = home * 100;
    state.counters["play_cpu_pct"] = play * 100;
    state.counters["rss_MiB"] = rss;
}
BENCHMARK(BM_IdleWindow)
    ->ArgName("gpu0_software1")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
