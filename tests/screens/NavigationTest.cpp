// The screen flow driven by taps and the back key: home → world map →
// level select → play and back again, the play screen's dialogs on entry
// and on the back key, the visit counters and the first-run fingers.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/GameState.h"
#include "game/level/GameStaticData.h"
#include "game/play/MainController.h"
#include "game/screens/HomeController.h"
#include "game/screens/ScreenFader.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Music.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/PauseDialog.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"
#include "services/prefs/SecurePrefs.h"
#include "tests/screens/ScreenFlow.h"

namespace {

constexpr int kHome = Scenes::kHome, kWorldMap = Scenes::kWorldMap,
              kLevelSelect = Scenes::kLevelSelect, kPlay = Scenes::kPlay;
// Long enough for a fade out, the load and the fade back in.
constexpr double kChange = 2 * ScreenFader::kSeconds + 0.1;

struct NavigationTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};

    // The n-th child of the named holder (cards, level buttons).
    engine::Node* Nth(const std::string& holder, size_t n) { return flow.Find(holder)->Child(n); }
    bool Showing(DialogType t) {
        return DialogController::instance && DialogController::instance->IsDialogShowing(t);
    }
};

TEST_F(NavigationTest, TapsLeadFromHomeToAPlayedLevelAndTheBackKeyLeadsHome) {
    Prefs::unlockedLevel(4);
    flow.Open(kHome);
    ASSERT_EQ(flow.screen(), kHome);

    flow.Tap("WorldsButton");  // directly, without the fader
    flow.harness().Step();
    ASSERT_EQ(flow.screen(), kWorldMap);

    // The first card of world 1 (the page on show): its sub-world's levels.
    flow.Tap(Nth("Items", 0));
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kLevelSelect);
    EXPECT_EQ(GameState::currentSubWorldName, "Dewy Grass");
    EXPECT_EQ(flow.Find("ScrollContent")->ChildCount(), 12u);

    // A solved level can be replayed; a locked one cannot be pressed.
    flow.Tap(Nth("ScrollContent", 7));
    flow.harness().Run(kChange);
    EXPECT_EQ(flow.screen(), kLevelSelect);
    flow.Tap(Nth("ScrollContent", 2));
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kPlay);
    ASSERT_NE(MainController::instance, nullptr);
    EXPECT_EQ(MainController::instance->level, 2);
    EXPECT_TRUE(MainController::instance->gameLevel.has_value());

    // Back on the play screen pauses; the pause menu's Menu returns.
    flow.harness().Back();
    ASSERT_TRUE(Showing(DialogType::Pause));
    flow.harness().Back();  // the pause dialog closes itself on the back key
    flow.harness().Run(0.5);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    flow.harness().Back();
    auto* pause = dynamic_cast<PauseDialog*>(DialogController::instance->current);
    ASSERT_NE(pause, nullptr);
    pause->OnMenu();
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kLevelSelect);

    flow.harness().Back();
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kWorldMap);
    flow.harness().Back();
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kHome);
    EXPECT_FALSE(flow.engine().quitRequested());
    flow.harness().Back();
    EXPECT_TRUE(flow.engine().quitRequested());

    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Home"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_WorldMap"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_LevelSelect"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Play"), 1);
}

TEST_F(NavigationTest, MenuScreensPlayTheMenuTrackAndALevelButtonAPlayTrack) {
    flow.Open(kHome);
    AudioRig::Create(flow.engine());  // the sound objects outlive the screens
    flow.harness().Step();
    ASSERT_NE(Music::instance, nullptr);
    flow.Tap("WorldsButton");
    flow.harness().Step();
    ASSERT_EQ(flow.screen(), kWorldMap);
    flow.harness().Run(0.6);  // the track changes after its fade-out
    EXPECT_EQ(Music::instance->currentType, Music::Type::Menu);
    flow.Tap(Nth("Items", 0));
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kLevelSelect);
    flow.Tap(Nth("ScrollContent", 0));
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), kPlay);
    flow.harness().Run(0.6);
    Music::Type t = Music::instance->currentType;
    EXPECT_TRUE(t == Music::Type::Main_0 || t == Music::Type::Main_1 || t == Music::Type::Main_2);
}

TEST_F(NavigationTest, PlayContinuesAtTheFurthestLevel) {
    struct Case {
        int w, s, l;     // unlocked position
        int cw, cs, cl;  // where Play opens
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {2, 3, 11, 2, 3, 11},
        {10, 0, 0, 9, 4, 17},  // every level solved: the last one
    };
    for (const Case& c : cases) {
        GameState::Reset();
        Prefs::unlockedWorld(c.w);
        Prefs::unlockedSubWorld(c.s);
        Prefs::unlockedLevel(c.l);
        flow.Open(kHome);
        flow.Tap("PlayButton");
        flow.harness().Step();
        ASSERT_EQ(flow.screen(), kPlay) << c.w;
        EXPECT_EQ(GameState::currentWorld, c.cw);
        EXPECT_EQ(GameState::currentSubWorld, c.cs);
        EXPECT_EQ(GameState::currentLevel, c.cl);
    }
    EXPECT_EQ(HomeController::LevelNumber(9, 4, 17), 894);
    EXPECT_EQ(HomeController::TotalLevels(), 894);
}

TEST_F(NavigationTest, TheFirstLevelExplainsItselfHalfASecondAfterTheStart) {
    for (int level : {0, 1}) {
        Prefs::unlockedLevel(1);
        GameState::currentLevel = level;
        flow.Open(kPlay);  // two frames: started
        flow.harness().Run(0.4);
        EXPECT_FALSE(Showing(DialogType::HowtoPlay));
        flow.harness().Run(0.2);
        EXPECT_EQ(Showing(DialogType::HowtoPlay), level == 0) << level;
    }
}

TEST_F(NavigationTest, TheBackKeyPausesOnlyWhileNoDialogShows) {
    GameState::currentLevel = 0;
    GameState::currentSubWorld = 1;
    flow.Open(kPlay);
    // Another dialog showing: the back key is the dialog's, not the screen's.
    DialogController::instance->ShowDialog(DialogType::ExtraWord, DialogShow::REPLACE_CURRENT);
    flow.harness().Run(0.3);
    flow.harness().Back();
    EXPECT_FALSE(Showing(DialogType::Pause));
    flow.harness().Run(0.5);
    // Nothing showing: pause, replacing nothing, and only one of it.
    DialogController::instance->CloseCurrentDialog();
    flow.harness().Run(0.5);
    ASSERT_FALSE(DialogController::instance->IsDialogShowing());
    flow.harness().Back();
    EXPECT_TRUE(Showing(DialogType::Pause));
    EXPECT_EQ(DialogController::instance->dialogs.size(), 1u);
}

TEST_F(NavigationTest, FirstRunFingersShowUntilTheirScreenHasBeenLeft) {
    flow.Open(kHome);
    EXPECT_TRUE(flow.Find("Finger")->activeSelf());
    flow.Tap("WorldsButton");
    flow.harness().Step();
    EXPECT_TRUE(flow.Find("Finger")->activeSelf());  // the world map's own
    EXPECT_TRUE(SecurePrefs::GetBool("isShowed"));
    flow.Tap(flow.Find("Items")->Child(0));
    flow.harness().Run(kChange);
    EXPECT_TRUE(SecurePrefs::GetBool("isShowed_world"));
    // The first level button carries it.
    engine::Node* first = flow.Find("ScrollContent")->Child(0);
    ASSERT_NE(first->Find("Finger"), nullptr);
    EXPECT_TRUE(first->Find("Finger")->activeSelf());

    flow.Open(kHome);
    EXPECT_FALSE(flow.Find("Finger")->activeSelf());
    // After the first run no finger shows anywhere.
    GameStaticData::isFirstInGame(false);
    SecurePrefs::SetBool("isShowed_level", false);
    flow.Open(kLevelSelect);
    EXPECT_EQ(flow.Find("ScrollContent")->Child(0)->Find("Finger"), nullptr);
}

}  // namespace
