/*
 * Resets the position fields; -1 makes Prefs reload the unlocked ones.
 */
#include "services/prefs/GameState.h"

void GameState::Reset() {
    currentWorld = 0;
    currentSubWorld = 0;
    currentLevel = 0;
    currentSubWorldName = "Subworld name";
    unlockedWorld = -1;
    unlockedSubWord = -1;
    unlockedLevel = -1;
}
