/*
 * Deletes the saved board once if the unlocked position is one of two listed levels.
 */
#include "game/level/FixIssues.h"

#include "engine/PlayerPrefs.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

void FixIssues::FixIssue011() {
    using engine::PlayerPrefs;
    if (PlayerPrefs::GetInt(Prefs::KEY_ISSUE_011_FIXED, 0) == 1) return;
    // World, sub-world and level, all of which must match.
    const int affected[][3] = {{0, 2, 9}, {0, 2, 15}};
    for (const auto& at : affected) {
        if (Prefs::unlockedWorld() == at[0] && Prefs::unlockedSubWorld() == at[1] &&
            Prefs::unlockedLevel() == at[2])
            CPrefs::DeleteKey(Prefs::KEY_LEVEL_PROGRESS);
    }
    // Set even when nothing matched, so a player who reaches these levels later keeps the saved
    // board.
    PlayerPrefs::SetInt(Prefs::KEY_ISSUE_011_FIXED, 1);
}
