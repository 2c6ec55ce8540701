#pragma once
// The toggle of the music switch; the music stops or resumes at once.

#include "services/audio/TButton.h"

class ButtonMusicToggle : public TButton {
protected:
    bool ReadSwitch() const override;
    void WriteSwitch(bool value) override;
};
