#pragma once
// "Quit the game?": Yes quits the application.

#include "services/dialogs/YesNoDialog.h"

class QuitGameDialog : public YesNoDialog {
public:
    void Start() override;
};
