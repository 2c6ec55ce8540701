// The screen flow driven by taps and the back key: home → world map →
// level select → play and back again, the play screen's dialogs on entry
// and on the back key, the visit counters and the first-run fingers.
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/play/MainController.h"
#include "game/screens/HomeController.h"
#include "game/screens/ScreenFader.h"
#include "online/crypto/SecurePrefs.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Music.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/PauseDialog.h"
#include "services/dialogs/YesNoDialog.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"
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

    flow.Tap("PlayButton");  // directly, without the fader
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
    // Back on the home screen asks first: Back again (or Stay) stays, Quit
    // quits.
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_FALSE(flow.engine().quitRequested());
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    flow.harness().Back();
    flow.harness().Run(0.5);
    EXPECT_FALSE(DialogController::instance->IsDialogShowing());
    EXPECT_FALSE(flow.engine().quitRequested());
    flow.harness().Back();
    flow.harness().Run(0.5);
    auto* quit = dynamic_cast<YesNoDialog*>(DialogController::instance->current);
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    quit->OnYesClick();
    EXPECT_TRUE(flow.engine().quitRequested());

    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Home"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_WorldMap"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_LevelSelect"), 2);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Play"), 1);
}

// Home's Play leads along the flow: the world map with its music, then a
// sub-world's levels, then a level with one of the play tracks.
TEST_F(NavigationTest, PlayLeadsToTheWorldMapAndALevelButtonStartsAPlayTrack) {
    struct Unlocked {
        int w, s, l;
    };
    for (Unlocked u : {Unlocked{0, 0, 0}, Unlocked{2, 3, 11}, Unlocked{10, 0, 0}}) {
        GameState::Reset();
        Prefs::unlockedWorld(u.w);
        Prefs::unlockedSubWorld(u.s);
        Prefs::unlockedLevel(u.l);
        flow.Open(kHome);
        flow.Tap("PlayButton");
        flow.harness().Step();
        EXPECT_EQ(flow.screen(), kWorldMap) << u.w;
    }
    GameState::Reset();
    Prefs::unlockedWorld(0);
    Prefs::unlockedSubWorld(0);
    Prefs::unlockedLevel(0);
    flow.Open(kHome);
    AudioRig::Create(flow.engine());  // the sound objects outlive the screens
    flow.harness().Step();
    ASSERT_NE(Music::instance, nullptr);
    Music::instance->Stop();  // whatever played before, the map starts its own
    flow.Tap("PlayButton");
    flow.harness().Step();
    ASSERT_EQ(flow.screen(), kWorldMap);
    flow.harness().Run(0.6);  // the track changes after its fade-out
    EXPECT_EQ(Music::instance->currentType, Music::Type::Menu);
    EXPECT_TRUE(Music::instance->audioSource->isPlaying());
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

TEST_F(NavigationTest, TheProgressCardCountsLevelsOverAllWorlds) {
    int w = 0, s = 0, l = 0;
    Prefs::unlockedWorld(10);  // every level solved: the last one
    HomeController::ContinuePosition(w, s, l);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(l, 17);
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

// Back on the win dialog leaves as its Menu does (the level select, or the
// world map after a sub-world's last level); only the top-most dialog
// answers a press.
TEST_F(NavigationTest, BackOnTheWinDialogLeavesAsMenuDoes) {
    Prefs::unlockedLevel(3);
    GameState::currentLevel = 3;
    flow.Open(kPlay);
    DialogController::instance->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    flow.harness().Run(0.5);
    ASSERT_TRUE(Showing(DialogType::Win));
    DialogController::instance->ShowDialog(DialogType::Ok, DialogShow::OVER_CURRENT);
    flow.harness().Run(0.5);
    flow.harness().Back();  // the OK dialog on top closes, the win dialog stays
    flow.harness().Run(0.5);
    EXPECT_EQ(flow.screen(), kPlay);
    ASSERT_TRUE(Showing(DialogType::Win));
    flow.harness().Back();
    flow.harness().Run(kChange);
    EXPECT_EQ(flow.screen(), kLevelSelect);
    EXPECT_EQ(Prefs::unlockedLevel(), 4);
}

TEST_F(NavigationTest, FirstRunFingersShowUntilTheirScreenHasBeenLeft) {
    flow.Open(kHome);
    EXPECT_TRUE(flow.Find("Finger")->activeSelf());
    flow.Tap("PlayButton");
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
