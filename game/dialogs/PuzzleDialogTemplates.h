#pragma once
// The authored templates of the puzzle's dialogs: the win panel (Win) and
// the bonus-word panel (ExtraWord), in the shared dialog look.

class DialogController;

namespace PuzzleDialogTemplates {

void Install(DialogController& controller);

}  // namespace PuzzleDialogTemplates
