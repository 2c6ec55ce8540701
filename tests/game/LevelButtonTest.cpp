// Level buttons: the mini wheel shares the play wheel's saved arrangement,
// and a missing record leaves the button without one.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "game/scene/SceneTemplates.h"
#include "game/select/LevelButton.h"
#include "game/wheel/Pan.h"
#include "game/wheel/SeededShuffle.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/game/PlaySession.h"

namespace {

struct LevelButtonTest : ::testing::Test {
    engine::SettingsStore store;
    game_test::PlaySession session{store};

    // The buttons of sub-world (0, 0), plus one past its end.
    std::vector<LevelButton*> Buttons(testing_support::Harness& h) {
        GameState::currentWorld = GameState::currentSubWorld = 0;
        SceneTemplates* t = SceneTemplates::Create(h.root());
        engine::Node* content = h.root()->AddChild("Content");
        std::vector<LevelButton*> out;
        for (int i = 0; i < 13; ++i)
            out.push_back(t->levelButton(content));
        h.Step();
        return out;
    }
    // The slot each letter of the mini wheel sits on.
    static std::vector<int> Order(const LevelButton* b) {
        std::vector<int> indexes(b->letterTexts.size());
        for (size_t j = 0; j < b->letterTexts.size(); ++j)
            for (size_t k = 0; k < b->letterLocalPositions.size(); ++k)
                if (engine::Distance(b->letterTexts[j]->node()->LocalPosition(),
                                     b->letterLocalPositions[k]) < 1e-3f)
                    indexes[k] = static_cast<int>(j);
        return indexes;
    }
};

TEST_F(LevelButtonTest, TheMiniWheelShowsTheSameArrangementAsThePlayWheel) {
    session.Open(0, 0, 6);
    Pan::instance->Shuffle();
    std::vector<int> played = Pan::instance->indexes;

    testing_support::Harness h;
    engine::LogCapture log;
    auto buttons = Buttons(h);
    EXPECT_EQ(Order(buttons[6]), played);
    EXPECT_EQ(buttons[6]->levelText->text, "7");
    // A level never shown gets the seeded order, saved for the wheel.
    EXPECT_EQ(Order(buttons[3]), SeededShuffle::Order(4, 3));
    EXPECT_EQ(Prefs::GetPanWordIndexes(0, 0, 3), SeededShuffle::Order(4, 3));
    EXPECT_EQ(buttons[3]->letterTexts[0]->text, "K");

    EXPECT_TRUE(buttons[12]->letterTexts.empty());  // no record: no mini wheel
    EXPECT_EQ(buttons[12]->levelText->text, "13");
    EXPECT_TRUE(log.Contains("levels/World_0/SubWorld_0/Level_12.json"));
    EXPECT_TRUE(buttons[0]->button->interactable);   // current
    EXPECT_FALSE(buttons[1]->button->interactable);  // locked
}

TEST_F(LevelButtonTest, PressingAButtonSetsTheCurrentLevel) {
    testing_support::Harness h;
    auto buttons = Buttons(h);
    buttons[0]->OnButtonClick();
    EXPECT_EQ(GameState::currentLevel, 0);
    Prefs::unlockedLevel(5);
    buttons[4]->OnButtonClick();
    EXPECT_EQ(GameState::currentLevel, 4);
}

}  // namespace
