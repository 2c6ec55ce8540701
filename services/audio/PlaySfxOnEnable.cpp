/*
 * Sends the clip to the manager's effect player on each enable, or does nothing without one.
 */
#include "services/audio/PlaySfxOnEnable.h"

#include "services/audio/AudioManager.h"

namespace UI {

void PlaySfxOnEnable::OnEnable() {
    if (AudioManager::Ins && AudioManager::Ins->SfxPlayer) AudioManager::Ins->SfxPlayer->Play(clip);
}

}  // namespace UI
