// Kills a writer process at random moments in the middle of its stream of
// changes and saves, then checks that the store on disk is always one whole
// generation, and never older than the last save the writer completed.
//
// WC_STORE_CRASH_ROUNDS sets the number of kills (50 when unset; `make soak`
// runs 1000), WC_STORE_CRASH_SEED the seed of the kill moments (random when
// unset; a failure names the seed it ran with).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Round {
    int status = 0;
    int32_t lastReported = 0;  // 0: no save completed in this run
};

// Reads what the writer reported; with `untilFirstSave`, stops once a whole
// line has arrived (or after a generous timeout), otherwise reads to EOF.
void Collect(int fd, std::string& out, bool untilFirstSave) {
    char buf[4096];
    while (!untilFirstSave || out.find('\n') == std::string::npos) {
        if (untilFirstSave) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        out.append(buf, static_cast<size_t>(n));
    }
}

// Runs the writer on `file` and SIGKILLs it `delay` after its start, or
// after its first completed save.
Round RunAndKill(const fs::path& file, std::chrono::microseconds delay, bool afterFirstSave) {
    Round r;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(STORE_CRASH_WRITER, STORE_CRASH_WRITER, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string output;
    if (afterFirstSave) Collect(out[0], output, true);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &r.status, 0);
    Collect(out[0], output, false);
    ::close(out[0]);

    size_t end = output.rfind('\n');
    if (end != std::string::npos) {
        size_t start = end == 0 ? std::string::npos : output.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        r.lastReported = std::stoi(output.substr(start, end - start));
    }
    return r;
}

// The whole number of at least `min` in the environment variable `name`,
// `fallback` when it is unset, nullopt when it is set to anything else.
std::optional<unsigned long> EnvNumber(const char* name, unsigned long fallback,
                                       unsigned long min) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || *text == '-' || value < min) return std::nullopt;
    return value;
}

TEST(StoreCrash, KilledWriterAlwaysLeavesOneWholeGeneration) {
    auto rounds = EnvNumber("WC_STORE_CRASH_ROUNDS", 50, 1);
    ASSERT_TRUE(rounds && *rounds <= 1000000) << "WC_STORE_CRASH_ROUNDS is not a round count";
    auto seedSetting = EnvNumber("WC_STORE_CRASH_SEED", std::random_device{}(), 0);
    ASSERT_TRUE(seedSetting && *seedSetting <= UINT_MAX) << "WC_STORE_CRASH_SEED is not a seed";
    const int kRounds = static_cast<int>(*rounds);
    const auto seed = static_cast<unsigned>(*seedSetting);

    testing_support::ScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const fs::path file = dir.Path() / "settings.txt";
    SCOPED_TRACE("WC_STORE_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);

    int32_t onDisk = 0;  // generation found after the previous round
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Odd rounds kill only after a save, so every run makes progress
        // even where flushing to disk is slow.
        const bool afterFirstSave = round % 2 != 0;
        Round r = RunAndKill(file, std::chrono::microseconds(delayUs(rng)), afterFirstSave);
        ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL)
            << "writer ended by itself with status " << r.status;
        if (afterFirstSave) {
            ASSERT_GT(r.lastReported, 0) << "writer never saved";
        }

        LogCapture log;
        SettingsStore store(file);
        ASSERT_TRUE(store.Load()) << log.Text();
        for (const auto& e : fs::directory_iterator(dir.Path())) {
            ASSERT_EQ(e.path(), file) << "unexpected file left behind";
        }
        if (store.Entries().empty()) {
            ASSERT_EQ(onDisk, 0) << "store lost after a completed save";
            ASSERT_EQ(r.lastReported, 0) << "store empty after a completed save";
            continue;
        }
        int32_t gen = 0;
        ASSERT_EQ(storetest::CheckGeneration(store, gen), "");
        // Every reported save is on disk; at most one more finished unreported.
        const int32_t known = std::max(onDisk, r.lastReported);
        ASSERT_GE(gen, known);
        ASSERT_LE(gen, known + 1);
        onDisk = gen;
    }
    EXPECT_GE(onDisk, kRounds / 2);
}

}  // namespace
}  // namespace engine
