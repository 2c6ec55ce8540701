/*
 * Runs the win panel and moves the player's position on. Start chooses between a daily win, which
 * leaves the position alone, and a level win, which calls CheckUnlock. CheckUnlock changes the
 * shared GameState and keeps the finished level's indices in the dialog. The buttons later choose
 * a screen from those kept indices, since GameState already points at the following level.
 */
#include "game/dialogs/WinDialog.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/daily/DailyPuzzle.h"
#include "game/level/BriskUtils.h"
#include "game/level/Const.h"
#include "game/level/LevelName.h"
#include "game/play/MainController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"
#include "services/utils/Timer.h"
#include "ui/lang/Texts.h"

void WinDialog::Start() {
    Dialog::Start();
    if (DailyPuzzle::IsPlaying()) {
        // The daily puzzle moves no position; both buttons lead home.
        daily = true;
        if (levelText) {
            levelText->text = DailyText();
            // Smaller type in a taller box than the template's, to make room for the second line
            // DailyText may add.
            levelText->style.size = 44;
            levelText->node()->SetSize({800, 130});
        }
        // One way out: Next becomes Home, Menu goes.
        if (engine::Node* next = node()->Find("NextButton"))
            if (engine::Node* label = next->Find("Label"))
                if (auto* t = label->GetComponent<engine::Text>()) t->text = Texts::Get("win.home");
        if (engine::Node* menu = node()->Find("MenuButton")) menu->SetActive(false);
        Timer::Schedule(this, kTitleDelay, [this] { ShowTitle(); });
        // Returning here skips CheckUnlock, so a daily win neither advances nor unlocks anything.
        return;
    }
    // Has to come before CheckUnlock, which moves GameState on; afterwards the text would name the
    // next level.
    if (levelText)
        levelText->text =
            Texts::Format("win.level_solved",
                          {LevelName::Title(GameState::currentWorld, GameState::currentSubWorld,
                                            GameState::currentLevel)});
    Timer::Schedule(this, kTitleDelay, [this] { ShowTitle(); });
    CheckUnlock();
}

void WinDialog::Update() {
    Dialog::Update();
    if (isShowing && BackForThisDialog()) MenuClick();
}

void WinDialog::ShowTitle() {
    if (titleAnim) titleAnim->SetTrigger("show");
}

// Must run once per win, as each call advances the position by one level. With 18 levels, winning
// level 17 of sub-world 1 leads to level 0 of sub-world 2; from sub-world 4 it leads to sub-world
// 0 of the next world.
void WinDialog::CheckUnlock() {
    const int n = Brisk::Utils::GetNumLevels(GameState::currentWorld, GameState::currentSubWorld);
    const int s = GameState::currentSubWorld;
    const int l = GameState::currentLevel;
    // Taken before the position moves, because the answer concerns the level just won.
    const bool wasLast = Prefs::IsLastLevel();

    GameState::currentLevel = (l + 1) % n;
    if (l == n - 1) {
        GameState::currentSubWorld = (s + 1) % Const::NUM_SUBWORLD;
        if (s == Const::NUM_SUBWORLD - 1) ++GameState::currentWorld;
    }
    // Replaying an older level moves only the current position, so the stored progress is not
    // pulled back.
    if (wasLast) {
        Prefs::unlockedWorld(GameState::currentWorld);
        Prefs::unlockedSubWorld(GameState::currentSubWorld);
        Prefs::unlockedLevel(GameState::currentLevel);
    }
    numLevels = n;
    subWorld = s;
    level = l;
    isLastLevel = wasLast;
}

std::string WinDialog::DailyText() {
    std::string text =
        Texts::Format("win.level_solved", {DailyPuzzle::Title(DailyPuzzle::PlayingDay())});
    // Without a play controller or a paid daily win, the text stays a single line.
    MainController* main = MainController::instance;
    if (main && main->dailyWin && main->dailyWin->paid)
        text += "\n" + Texts::Format("win.daily_streak", {std::to_string(main->dailyWin->streak),
                                                          std::to_string(main->dailyWin->stars)});
    return text;
}

void WinDialog::NextClick() {
    Close();
    PlayButton();
    if (daily) return CUtils::LoadScene(kHomeScreen, true);
    // The play screen needs no level passed to it: CheckUnlock has already set the current
    // position.
    CUtils::LoadScene(level == numLevels - 1 ? kWorldMapScreen : kPlayScreen, true);
}

void WinDialog::MenuClick() {
    Close();
    PlayButton();
    if (daily) return CUtils::LoadScene(kHomeScreen, true);
    CUtils::LoadScene(level == numLevels - 1 ? kWorldMapScreen : kLevelSelectScreen, true);
}

void WinDialog::LeaderboardClick() {
    PlayButton();
}
