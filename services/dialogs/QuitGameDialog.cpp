/*
 * Installs the quit action as the inherited Yes callback at Start, replacing one set earlier.
 */
#include "services/dialogs/QuitGameDialog.h"

#include "engine/Engine.h"

void QuitGameDialog::Start() {
    YesNoDialog::Start();
    onYesClick = [this] { Quit(engine()); };
}

void QuitGameDialog::Quit(engine::Engine& engine) {
    if (quitApp)
        quitApp();
    else
        engine.RequestQuit();
}
