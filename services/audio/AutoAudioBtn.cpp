/*
 * Hooks the node's button at start and sends the clip path to the effect player.
 */
#include "services/audio/AutoAudioBtn.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "services/audio/AudioManager.h"

namespace UI {

void AutoAudioBtn::Start() {
    auto* button = node()->GetComponent<engine::Button>();
    if (!button) return;
    button->AddOnClick([this] {
        // Checked on each click, since the manager can go away meanwhile.
        if (AudioManager::Ins && AudioManager::Ins->SfxPlayer)
            AudioManager::Ins->SfxPlayer->Play(AudioClipPath);
    });
}

}  // namespace UI
