/*
 * Maps TButton's read and write hooks onto Sound's stored switch, whose setter updates the live
 * player.
 */
#include "services/audio/ButtonSoundToggle.h"

#include "services/audio/Sound.h"

bool ButtonSoundToggle::ReadSwitch() const {
    return Sound::IsEnabled();
}

void ButtonSoundToggle::WriteSwitch(bool value) {
    Sound::SetEnabled(value);
}
