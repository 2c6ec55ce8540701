/*
 * Keeps the current level number in the preferences; reading before any write gives 1.
 */
#include "game/level/LevelController.h"

#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

int LevelController::GetCurrentLevel() {
    return CPrefs::GetInt(Prefs::KEY_CURRENT_LEVEL, 1);
}

void LevelController::SetCurrentLevel(int level) {
    CPrefs::SetInt(Prefs::KEY_CURRENT_LEVEL, level);
}
