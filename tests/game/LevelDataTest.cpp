// Level records, the level table, the configuration override and the
// one-time repair.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "game/level/BriskUtils.h"
#include "game/level/ConfigController.h"
#include "game/level/FixIssues.h"
#include "game/level/LevelController.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Brisk::Utils::GetNumLevels;

// Gives each test an empty settings store behind the static PlayerPrefs, and a reset GameState, so
// nothing carries over from one test to the next.
struct StoreTest : ::testing::Test {
    engine::SettingsStore store;
    void SetUp() override {
        engine::PlayerPrefs::Bind(&store);
        testing_support::UseProjectAssets();
        GameState::Reset();
    }
    void TearDown() override {
        // PlayerPrefs holds a pointer to the fixture's store, so it is unbound before that store
        // is destroyed.
        engine::PlayerPrefs::Bind(nullptr);
        GameState::Reset();
    }
};

TEST(LevelTable, TwelveLevelsFirstThenEighteenAndNothingOutside) {
    int total = 0;
    for (int w = 0; w < 10; ++w)
        for (int s = 0; s < 5; ++s)
            total += GetNumLevels(w, s);
    // Fifty sub-worlds of 18 levels would make 900; the very first has 12, six fewer, which gives
    // 894.
    EXPECT_EQ(total, 894);
    EXPECT_EQ(GetNumLevels(0, 0), 12);
    EXPECT_EQ(GetNumLevels(0, 1), 18);
    EXPECT_EQ(GetNumLevels(9, 4), 18);
    // 10 and 5 are the first indexes past the end, and a bad index throws instead of returning 0.
    EXPECT_THROW(GetNumLevels(10, 0), std::out_of_range);
    EXPECT_THROW(GetNumLevels(0, 5), std::out_of_range);
    EXPECT_THROW(GetNumLevels(-1, 0), std::out_of_range);
    EXPECT_EQ(Brisk::Utils::LevelPath(0, 2, 9), "levels/World_0/SubWorld_2/Level_9.json");
}

TEST(LevelRecords, EveryCommittedRecordLoads) {
    testing_support::UseProjectAssets();
    // Captures the log before loading starts, so that a wrong count below is printed together with
    // the messages of the records that failed.
    engine::LogCapture log;
    int loaded = 0;
    for (int w = 0; w < 10; ++w)
        for (int s = 0; s < 5; ++s)
            for (int l = 0; l < GetNumLevels(w, s); ++l)
                loaded += Brisk::Utils::Load(w, s, l).has_value();
    EXPECT_EQ(loaded, 894) << log.Text();
    auto first = Brisk::Utils::Load(0, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->word, "tne");
    EXPECT_EQ(first->AnswerList(), (std::vector<std::string>{"net", "ten"}));
    // An empty list of bonus words is allowed, whereas a record without answers is refused.
    EXPECT_TRUE(first->ValidWordList().empty());
}

TEST(LevelRecords, ListsSplitAtBarsDropEmptyPiecesAndKeepSpaces) {
    // The fields are the wheel letters, the answers and the bonus words. Outer spaces are trimmed
    // from the wheel but kept in the pieces of a list, hence " b".
    GameLevel level{" ab c ", "ab||c|| b", ""};
    EXPECT_EQ(level.WheelLetters(), "ab c");
    EXPECT_EQ(level.AnswerList(), (std::vector<std::string>{"ab", "c", " b"}));
}

// The cases go from text that is no object, through broken JSON, to missing or mistyped members
// and finally unusable answers. "||" is not empty but splits into no pieces, and "tent" needs two
// t's where the wheel has one.
TEST(LevelRecords, MalformedRecordsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"[\"word\"]", "not a JSON object"},
        {"{\"word\":\"tne\",\"answers\":\"net\"", "not JSON"},
        {"word=tne", "not JSON"},
        {"{\"word\":\"tne\",\"answers\":\"net\"}", "missing member \"validWords\""},
        {"{\"word\":\"tne\",\"answers\":3,\"validWords\":\"\"}",
         "member \"answers\" is not a text"},
        {"{\"word\":\"tne\",\"answers\":\"||\",\"validWords\":\"\"}", "no answers"},
        {"{\"word\":\"tne\",\"answers\":\"net|tent\",\"validWords\":\"\"}",
         "answer \"tent\" cannot be spelled from the wheel \"tne\""},
    };
    for (const auto& c : cases) {
        std::string error;
        // Each refusal has to leave its reason in error, which is then matched as a fragment.
        EXPECT_FALSE(Brisk::Utils::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    // Members may come in any order, and "Ate" is spelled from "tae" although the case differs.
    // The answers keep the case they were written in.
    auto ok = Brisk::Utils::Parse(
        "{\"validWords\":\"eta\",\"answers\":\"Ate|eat\",\"word\":\"tae\"}", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->answers, "Ate|eat");
}

TEST(LevelRecords, LoadReportsAMissingOrBrokenRecordWithItsPath) {
    const testing_support::ScratchDir scratch("wc-level-records");
    const fs::path& root = scratch.Path();
    // Level 1 is cut off before its closing brace and level 0 is not written at all, so broken and
    // missing records can be told apart by their messages.
    scratch.Write("levels/World_0/SubWorld_0/Level_1.json", "{\"word\":\"ab\"");
    engine::Resources::SetAssetsRoot(root);
    engine::LogCapture log;
    EXPECT_FALSE(Brisk::Utils::Load(0, 0, 0));
    EXPECT_TRUE(log.Contains("levels/World_0/SubWorld_0/Level_0.json: missing")) << log.Text();
    EXPECT_FALSE(Brisk::Utils::Load(0, 0, 1));
    EXPECT_TRUE(log.Contains("levels/World_0/SubWorld_0/Level_1.json: not JSON")) << log.Text();
    // The assets root is shared by the whole process, so it is set back for the tests that follow.
    // The checks above use EXPECT, so a failed one does not skip this line.
    testing_support::UseProjectAssets();
}

TEST_F(StoreTest, StoredConfigurationOverridesOnlyTheFieldsItHolds) {
    // Encryption is switched off while writing, so the configuration is stored as plain text, and
    // on again before the controller reads it. The controller has to cope with plain text while
    // the switch is on.
    CPrefs::useRijndael(false);
    CPrefs::SetString(Prefs::KEY_GAME_CONFIG,
                      "{\"isWordRightToLeft\":true,\"fontSizeInCellMainScene\":40,"
                      "\"admob\":{\"androidBanner\":\"b-1\"},\"adPeriod\":\"x\"}");
    CPrefs::useRijndael(true);
    EXPECT_EQ(store.GetString("game_config").substr(0, 1), "{");  // plain JSON text
    testing_support::Harness h;
    auto* c = h.engine().CreateNode("Config")->AddComponent<ConfigController>();
    EXPECT_TRUE(ConfigController::Config().isWordRightToLeft);
    EXPECT_EQ(c->config.fontSizeInCellMainScene, 40);
    EXPECT_EQ(c->config.admob.androidBanner, "b-1");
    EXPECT_EQ(c->config.adPeriod, GameConfig::Authored().adPeriod);  // not a number: kept
    // A field that the stored text does not mention keeps its authored value.
    EXPECT_EQ(c->config.fontSizeInDiskMainScene, GameConfig::Authored().fontSizeInDiskMainScene);
    // Loading must leave the global switch as it found it, or later settings would be written in
    // plain text.
    EXPECT_TRUE(CPrefs::useRijndael());
}

TEST_F(StoreTest, UnreadableStoredConfigurationLeavesTheAuthoredOne) {
    CPrefs::useRijndael(false);
    CPrefs::SetString(Prefs::KEY_GAME_CONFIG, "not json");
    CPrefs::useRijndael(true);
    testing_support::Harness h;
    auto* c = h.engine().CreateNode("Config")->AddComponent<ConfigController>();
    // Text that does not parse changes no field, and adding the component still succeeds.
    EXPECT_EQ(c->config.fontSizeInCellMainScene, GameConfig::Authored().fontSizeInCellMainScene);
    EXPECT_FALSE(c->config.isWordRightToLeft);
}

TEST_F(StoreTest, DefaultsOfAFreshInstallation) {
    // The current level is numbered from 1 here, while the stored unlocked positions start at 0.
    EXPECT_EQ(LevelController::GetCurrentLevel(), 1);
    EXPECT_TRUE(GameStaticData::isFirstInGame());
    GameStaticData::isFirstInGame(false);
    EXPECT_FALSE(GameStaticData::isFirstInGame());
    EXPECT_EQ(Prefs::unlockedWorld() + Prefs::unlockedSubWorld() + Prefs::unlockedLevel(), 0);
    EXPECT_TRUE(Prefs::IsLastLevel());
}

TEST_F(StoreTest, FixIssue011DropsTheProgressOfTheTwoAffectedLevelsOnce) {
    struct Case {
        int level;
        bool dropped;
    } cases[] = {{9, true}, {15, true}, {10, false}};
    for (const auto& c : cases) {
        // Also removes the mark that the repair has run; without this the second and third cases
        // would be skipped.
        store.DeleteAll();
        GameState::Reset();
        Prefs::unlockedSubWorld(2);
        Prefs::unlockedLevel(c.level);
        Prefs::levelProgress({"101"});
        FixIssues::FixIssue011();
        EXPECT_EQ(Prefs::levelProgress().empty(), c.dropped) << c.level;
        // The mark is set for level 10 too, where nothing was dropped.
        EXPECT_EQ(store.GetInt("issue_011_fixed"), 1);
    }
    // Once done, later progress on an affected level stays.
    Prefs::unlockedLevel(9);
    Prefs::levelProgress({"101"});
    FixIssues::FixIssue011();
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"101"}));
}

}  // namespace
