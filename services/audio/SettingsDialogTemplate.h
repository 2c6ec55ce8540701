#pragma once
// The authored settings dialog: a card with a row per switch (label and a
// pill toggle showing On or Off), the how-to-play, feedback and close
// buttons and the version row, in the shared dialog look.

class DialogController;

namespace SettingsDialogTemplate {

// Sets the controller's template for DialogType::Settings.
void Install(DialogController& controller);

}  // namespace SettingsDialogTemplate
