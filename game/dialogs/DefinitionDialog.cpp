/*
 * Looks a word up in the shared definitions, fits the text to its box and shows it on the dialog
 * stack. Open fills the dialog before showing it.
 */
#include "game/dialogs/DefinitionDialog.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "game/level/Definitions.h"
#include "game/puzzle/Letters.h"
#include "services/dialogs/DialogController.h"

void DefinitionDialog::SetWord(const std::string& word) {
    if (wordText) wordText->text = Letters::Upper(word);
    const Definitions::Entry* entry = Definitions::Shared().Find(word);
    if (!bodyText) return;
    bodyText->text = entry ? Definitions::Describe(word, *entry) : kNoDefinition;
    // A long entry takes a smaller type rather than running off the card.
    bodyText->style.size = kBodySize;
    // The size drops from 42 in steps of 2 until the text fits, and stops at 30 even if it is
    // still too tall.
    const float room = bodyText->node()->Rect().h;
    while (bodyText->style.size > kMinBodySize && bodyText->PreferredSize().y > room)
        bodyText->style.size -= 2;
}

void DefinitionDialog::Open(const std::string& word, DialogShow option) {
    DialogController* c = DialogController::instance;
    if (!c) return;
    // The cast gives null for a dialog of another type; nothing opens then.
    auto* d = dynamic_cast<DefinitionDialog*>(c->GetDialog(DialogType::Definition));
    if (!d) return;
    d->SetWord(word);
    c->ShowDialog(d, option);
}
