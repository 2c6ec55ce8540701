// One name for a level on every screen ("Level 234", counted through the
// whole game), and a name of its own for every sub-world.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/dialogs/WinDialog.h"
#include "game/level/Const.h"
#include "game/level/LevelName.h"
#include "game/screens/WorldItem.h"
#include "game/select/LevelButton.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/screens/ScreenFlow.h"

namespace {

struct NamingTest : ::testing::Test {
    // Declared before flow, which keeps a reference to it and binds PlayerPrefs to it. Members are
    // destroyed in reverse order, so the store is still there while flow's destructor runs.
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    engine::LogCapture quiet;

    // Reads the text on the current screen. A missing node already throws inside Find, and a node
    // without a Text throws here, so a wrong path fails the test with its name instead of
    // dereferencing null.
    std::string TextOf(const std::string& path) {
        engine::Text* t = flow.Find(path)->GetComponent<engine::Text>();
        if (!t) throw std::runtime_error("no text at " + path);
        return t->text;
    }
    // Sets the place that the next opened screen shows; all three indices count from zero. Call it
    // before flow.Open, since opening does not touch GameState.
    void At(int w, int s, int l) {
        GameState::Reset();
        GameState::currentWorld = w;
        GameState::currentSubWorld = s;
        GameState::currentLevel = l;
    }
};

TEST_F(NamingTest, EveryScreenNamesALevelByItsNumberInTheWholeGame) {
    // World 2, sub-world 3, level 5: 84 + 90 levels in the first two
    // worlds, 54 in the sub-worlds before, the sixth of its own.
    EXPECT_EQ(LevelName::Number(2, 3, 5), 234);
    // The indices start at zero but the number shown starts at one.
    EXPECT_EQ(LevelName::Number(0, 0, 0), 1);
    // The last level of the last sub-world must carry the total itself, so the count has no gap at
    // its end.
    EXPECT_EQ(LevelName::Number(9, 4, 17), 894);
    EXPECT_EQ(LevelName::Total(), 894);
    // The home card is fed by the unlocked progress and not by GameState, so the same place is
    // stored here as 2, 3, 5.
    Prefs::unlockedWorld(2);
    Prefs::unlockedSubWorld(3);
    Prefs::unlockedLevel(5);

    flow.Open(Scenes::kHome);
    engine::Node* progress = flow.Find("ProgressCard")->Find("Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetComponent<engine::Text>()->text, "Level 234");

    // The buttons cover the whole sub-world, so the first one is five before level 234, which
    // gives 229, and the button at index 5 is 234 again.
    At(2, 3, 0);
    flow.Open(Scenes::kLevelSelect);
    std::vector<LevelButton*> buttons;
    flow.harness().root()->GetComponentsInChildren(buttons);
    ASSERT_EQ(buttons.size(), 18u);
    EXPECT_EQ(buttons[0]->levelText->text, "229");
    EXPECT_EQ(buttons[5]->levelText->text, "234");

    At(2, 3, 5);
    flow.Open(Scenes::kPlay);
    EXPECT_EQ(TextOf("LevelTitle"), "Level 234");
    DialogController::instance->ShowDialog(DialogType::Win, DialogShow::REPLACE_CURRENT);
    flow.harness().Step(2);
    std::vector<WinDialog*> wins;
    flow.harness().root()->GetComponentsInChildren(wins);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0]->levelText->text, "Level 234 solved");
}

TEST_F(NamingTest, EverySubWorldHasANameOfItsOwn) {
    std::set<std::string> names;
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
            names.insert(LevelName::SubWorld(w, s));
    // The set drops duplicates, so its size reaches the product only if no two sub-worlds share a
    // name.
    EXPECT_EQ(names.size(), static_cast<size_t>(Const::NUM_WORLD * Const::NUM_SUBWORLD));

    // The world map's cards and the level select's title show them.
    flow.Open(Scenes::kWorldMap);
    std::vector<WorldItem*> items;
    flow.harness().root()->GetComponentsInChildren(items, true);
    ASSERT_EQ(items.size(), static_cast<size_t>(Const::NUM_WORLD * Const::NUM_SUBWORLD));
    std::set<std::string> shown;
    for (const WorldItem* item : items)
        shown.insert(item->subWorldName->text);
    EXPECT_EQ(shown, names);
    // Comparing sets says nothing about order, so one card is pinned down: with five sub-worlds to
    // a world, index 7 is 1 * 5 + 2, world 1 and sub-world 2.
    EXPECT_EQ(items[7]->subWorldName->text, LevelName::SubWorld(1, 2));

    At(1, 2, 0);
    flow.Open(Scenes::kLevelSelect);
    EXPECT_EQ(TextOf("Title"), LevelName::SubWorld(1, 2));
}

}  // namespace
