// Wall time of a whole headless run of one frame, from process start to exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

extern char** environ;

namespace {

void BM_HeadlessOneFrame(benchmark::State& state) {
    const std::string exe = WC_GAME_EXE;
    const std::string data = std::string(WC_BENCH_TMP) + "/startup-data";
    std::vector<std::string> args = {exe,          "--headless", "--frames", "1",
                                     "--data-dir", data,         "--assets", WC_ASSETS_DIR};
    // Built once, before the timed loop, and passed again to the spawn in later iterations.
    std::vector<char*> argv = testing_support::CStringArray(args);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        int status = 0;
        // Blocks until the child ends, so the iteration spans the whole run, and reaps it so no
        // zombie is left behind.
        waitpid(pid, &status, 0);
        // WEXITSTATUS has a meaning only after a normal exit, hence the order of the two tests.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            return;
        }
    }
}
// The work happens in a child process, so wall time has to drive the measurement.
BENCHMARK(BM_HeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
