#include "game/dialogs/DefinitionDialog.h"

#include "engine/Text.h"
#include "game/level/Definitions.h"
#include "game/level/Letters.h"
#include "services/dialogs/DialogController.h"

void DefinitionDialog::SetWord(const std::string& word) {
    if (wordText) wordText->text = Letters::Upper(word);
    const Definitions::Entry* entry = Definitions::Shared().Find(word);
    if (bodyText) bodyText->text = entry ? Definitions::Describe(word, *entry) : kNoDefinition;
}

void DefinitionDialog::Open(const std::string& word, DialogShow option) {
    DialogController* c = DialogController::instance;
    if (!c) return;
    auto* d = dynamic_cast<DefinitionDialog*>(c->GetDialog(DialogType::Definition));
    if (!d) return;
    d->SetWord(word);
    c->ShowDialog(d, option);
}
