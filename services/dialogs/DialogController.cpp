/*
 * Builds dialogs from templates and keeps them on a stack whose last entry is the current one. A
 * show runs from GetDialog to ShowDialog, which deals with the dialog already up, subscribes to
 * the new one and pushes it. Closing comes back through the dialog's own onDialogClosed signal,
 * which pops the stack and shows the dialog beneath.
 */
#include "services/dialogs/DialogController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "services/dialogs/OkDialog.h"
#include "services/dialogs/YesNoDialog.h"

void DialogController::Awake() {
    instance = this;
}

void DialogController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Dialog* DialogController::GetDialog(DialogType type) {
    auto index = static_cast<size_t>(type);
    // A negative type becomes a huge size_t in the cast, so this one bound check covers both ends.
    if (index >= baseDialogs.size() || !baseDialogs[index]) {
        engine::Log::Error("no dialog template for type " + std::to_string(int(type)));
        return nullptr;
    }
    Dialog* d = baseDialogs[index](node());
    if (!d) return nullptr;
    d->dialogType = type;
    d->node()->SetActive(false);
    return d;
}

void DialogController::ShowDialog(DialogType type, DialogShow option) {
    if (Dialog* d = GetDialog(type)) ShowDialog(d, option);
}

void DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
    if (!dialog) return;
    if (current) {
        switch (option) {
            case DialogShow::STACK: current->Hide(); break;
            case DialogShow::REPLACE_CURRENT: current->Close(); break;
            // The new dialog was never shown, so its Close() would return at once; it is destroyed
            // directly instead.
            case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING: engine().Destroy(dialog->node()); return;
            case DialogShow::SHOW_PREVIOUS:
            case DialogShow::OVER_CURRENT: break;
        }
    }
    current = dialog;
    // A dialog shown again is already subscribed and on the stack; adding it twice would handle
    // its next close twice.
    if (option != DialogShow::SHOW_PREVIOUS) {
        dialog->onDialogOpened.Add([this](Dialog* d) { OnDialogOpened(d); });
        dialog->onDialogClosed.Add([this](Dialog* d) { OnDialogClosed(d); });
        dialogs.push_back(dialog);
    }
    dialog->Show();
    onDialogsOpened();
}

void DialogController::OnDialogClosed(Dialog* closing) {
    if (closing != current) {
        // A dialog below the current one closed (one left visible under an
        // OVER_CURRENT dialog): it is being destroyed, so it leaves the stack
        // rather than being re-shown later.
        std::erase(dialogs, closing);
        return;
    }
    // Cleared before onDialogsClosed fires, so a listener asking IsDialogShowing() gets false.
    current = nullptr;
    if (!dialogs.empty()) dialogs.pop_back();
    if (dialogs.empty()) {
        onDialogsClosed();
        return;
    }
    // Example: A is shown, then B with STACK, giving {A, B}; closing B leaves {A}, and A is shown
    // again here.
    ShowDialog(dialogs.back(), DialogShow::SHOW_PREVIOUS);
}

void DialogController::ShowYesNoDialog(const std::string& title, const std::string& content,
                                       std::function<void()> onYesListener,
                                       std::function<void()> onNoListener, DialogShow option) {
    auto* d = dynamic_cast<YesNoDialog*>(GetDialog(DialogType::YesNo));
    if (!d) return;
    // Text and callbacks go in while the dialog is still inactive, so it never appears with the
    // template's empty strings.
    if (d->title) d->title->text = title;
    if (d->message) d->message->text = content;
    d->onYesClick = std::move(onYesListener);
    d->onNoClick = std::move(onNoListener);
    ShowDialog(d, option);
}

void DialogController::ShowOkDialog(const std::string& title, const std::string& content,
                                    std::function<void()> onOkListener, DialogShow option) {
    auto* d = dynamic_cast<OkDialog*>(GetDialog(DialogType::Ok));
    if (!d) return;
    if (d->title) d->title->text = title;
    if (d->message) d->message->text = content;
    d->onOkClick = std::move(onOkListener);
    ShowDialog(d, option);
}

void DialogController::CloseCurrentDialog() {
    if (current) current->Close();
}

void DialogController::CloseDialog(DialogType type) {
    if (current && current->dialogType == type) current->Close();
}
