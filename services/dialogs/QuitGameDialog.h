#pragma once
// "Quit the game?": Yes quits the application through `quitApp` (the app
// installs the device plug-in's quit there, which ends the app the way the
// platform does); without it the engine is asked to quit.

#include <functional>

#include "engine/Context.h"
#include "services/dialogs/YesNoDialog.h"

namespace engine {
class Engine;
}

class QuitGameDialog : public YesNoDialog {
public:
    static constexpr engine::ContextValue<std::function<void()>> quitApp{};

    void Start() override;
    // Quits the application as the dialog's Yes does.
    static void Quit(engine::Engine& engine);
};
