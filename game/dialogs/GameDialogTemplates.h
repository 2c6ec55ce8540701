#pragma once
// Templates of the game's own pages shown as dialogs on the menu and play
// screens: the daily puzzle's calendar, the statistics page and a word's
// definition.

class DialogController;

namespace GameDialogTemplates {

void Install(DialogController& controller);

}  // namespace GameDialogTemplates
