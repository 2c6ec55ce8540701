#include "services/audio/SettingsDialog.h"

#include "engine/Button.h"
#include "engine/Log.h"

void SettingsDialog::Start() {
    Dialog::Start();
    if (howToPlay) howToPlay->AddOnClick([this] { OnHowToPlay(); });
}

void SettingsDialog::OnHowToPlay() {
    engine::Log::Info("how to Play");
}
