#include "services/dialogs/QuitGameDialog.h"

#include "engine/Engine.h"

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    onYesClick = [this] { engine().RequestQuit(); };
}
