/*
 * Reads and writes the first-run flag through SecurePrefs, with true as the fallback on reading.
 */
#include "services/stars/GameStaticData.h"

#include "online/crypto/SecurePrefs.h"
#include "services/prefs/Prefs.h"

bool GameStaticData::isFirstInGame() {
    return SecurePrefs::GetBool(Prefs::KEY_IS_FIRST_IN_GAME, true);
}

void GameStaticData::isFirstInGame(bool value) {
    SecurePrefs::SetBool(Prefs::KEY_IS_FIRST_IN_GAME, value);
}
