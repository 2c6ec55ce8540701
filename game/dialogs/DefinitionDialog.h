#pragma once
// The definition of a word the player found (on the board or in the bonus
// list): the word, its parts of speech and first senses, and a Close
// button. The back key closes it too.

#include <string>

#include "services/dialogs/Dialog.h"

class DefinitionDialog : public Dialog {
public:
    static constexpr const char* kNoDefinition = "No definition is known for this word.";
    // The type of the senses, and the smallest it shrinks to for a long entry.
    static constexpr float kBodySize = 42;
    static constexpr float kMinBodySize = 30;

    engine::Text* wordText = nullptr;
    engine::Text* bodyText = nullptr;

    DefinitionDialog() { enableEscape = true; }

    // Fills the texts for `word` from the shared definitions.
    void SetWord(const std::string& word);
    // Opens the dialog for `word` on the screen's dialog stack; `option`
    // says what happens to a dialog already shown (STACK over the bonus
    // list, which comes back when this one closes).
    static void Open(const std::string& word, DialogShow option);
};
