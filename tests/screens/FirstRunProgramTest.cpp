// The first run ends with the program's first orderly quit: the next start
// reads "isFirstInGame" as false (the first-run fingers stay away).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "game/level/GameStaticData.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int RunGame(const fs::path& data) {
    std::vector<std::string> args{WC_GAME_EXE, "--headless", "--frames",
                                  "120",       "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int code = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    return code;
}

bool StoredFirstInGame(const fs::path& data) {
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);  // the store's keys
    engine::SettingsStore store(data / "settings.store");
    EXPECT_TRUE(store.Load());
    engine::PlayerPrefs::Bind(&store);
    const bool first = GameStaticData::isFirstInGame();
    engine::PlayerPrefs::Bind(nullptr);
    return first;
}

TEST(FirstRunProgramTest, TheFirstQuitIsStoredForTheNextStart) {
    const fs::path data = fs::path(WC_TEST_TMP) / "first-run";
    fs::remove_all(data);
    ASSERT_EQ(RunGame(data), 0);
    EXPECT_FALSE(StoredFirstInGame(data));
    // And it stays so over the next run.
    ASSERT_EQ(RunGame(data), 0);
    EXPECT_FALSE(StoredFirstInGame(data));
}

}  // namespace
