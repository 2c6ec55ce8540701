#pragma once
// The authored templates of the general dialogs (pause, yes/no, OK, quit,
// rate, how to play, rewarded video). Screens install them on their
// DialogController; dialogs of the puzzle, the shop and the settings add
// their own templates next to these.

class DialogController;

namespace DialogTemplates {

void InstallGeneral(DialogController& controller);

}  // namespace DialogTemplates
