#pragma once
// The toggle of the sound-effects switch.

#include "services/audio/TButton.h"

class ButtonSoundToggle : public TButton {
protected:
    bool ReadSwitch() const override;
    void WriteSwitch(bool value) override;
};
