#pragma once
// The screen's dialog stack. Dialogs are made from templates chosen by
// DialogType; a DialogShow option decides what happens to the dialog already
// shown. Listeners hear when a show happens and when the last dialog closes
// (the screen dims and game input pauses in between).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Signal.h"
#include "services/dialogs/Dialog.h"

class DialogController : public engine::Behaviour {
public:
    // Builds a dialog (inactive) under `parent` and returns it.
    using Template = std::function<Dialog*(engine::Node* parent)>;

    static constexpr engine::InstancePtr<DialogController> instance{};

    Dialog* current = nullptr;
    std::array<Template, kDialogTypeCount> baseDialogs;
    engine::Signal<> onDialogsOpened;
    engine::Signal<> onDialogsClosed;
    std::vector<Dialog*> dialogs;  // back() is the top

    void Awake() override;
    void OnDestroy() override;

    // A new, not yet shown dialog of that type (null when no template).
    Dialog* GetDialog(DialogType type);
    void ShowDialog(DialogType type) { ShowDialog(type, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING); }
    void ShowDialog(DialogType type, DialogShow option);
    void ShowDialog(Dialog* dialog, DialogShow option);
    void ShowYesNoDialog(const std::string& title, const std::string& content,
                         std::function<void()> onYesListener, std::function<void()> onNoListener,
                         DialogShow option = DialogShow::REPLACE_CURRENT);
    void ShowOkDialog(const std::string& title, const std::string& content,
                      std::function<void()> onOkListener,
                      DialogShow option = DialogShow::REPLACE_CURRENT);
    void CloseCurrentDialog();
    void CloseDialog(DialogType type);
    bool IsDialogShowing() const { return current != nullptr; }
    bool IsDialogShowing(DialogType type) const { return current && current->dialogType == type; }

private:
    void OnDialogOpened(Dialog*) {}
    void OnDialogClosed(Dialog* closing);
};
