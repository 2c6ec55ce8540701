// The first run ends with the program's first orderly quit: the next start
// reads "isFirstInGame" as false (the first-run fingers stay away).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "services/stars/GameStaticData.h"
#include "tests/support/RunProgram.h"


namespace {

namespace fs = std::filesystem;

int RunGame(const fs::path& data) {
    return testing_support::RunProgram(
        {WC_GAME_EXE, "--headless", "--frames", "120", "--data-dir", data.string()});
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
