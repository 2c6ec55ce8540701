/*
 * Maps TButton's read and write hooks onto Music's stored switch, updating the live player too.
 */
#include "services/audio/ButtonMusicToggle.h"

#include "services/audio/Music.h"

bool ButtonMusicToggle::ReadSwitch() const {
    return Music::IsEnabled();
}

void ButtonMusicToggle::WriteSwitch(bool value) {
    Music::SetEnabled(value, true);
}
