#pragma once
// QRCodeDialog: shows a text (an address) as a QR code, black modules on a
// white quiet zone, inside a dialog card with a close button. It is opened
// on a screen stack as an overlay of "UI/AlphaBg" (a dimming background)
// and "UI/QRCodeDialog" with the text as the one argument; closing goes
// back on that stack. The code is drawn as one rectangle per horizontal run
// of dark modules under the "Code" node.

#include <string>

#include "ui/stack/SingleUiBehaviour.h"
#include "engine/FocusNavigator.h"
#include "ui/stack/UIShowArgs.h"

namespace engine {
class Node;
}
class UIGroup;
class UIMod;

// While it shows, the back key (a remote's Back, Escape, Backspace) closes
// it before anything underneath answers the key.
class QRCodeDialog : public SingleUiBehaviour<QRCodeDialog>,
                     public UIShowArgs<std::string>,
                     public engine::KeySink {
public:
    static constexpr const char* kPath = "UI/QRCodeDialog";
    static constexpr const char* kBackgroundPath = "UI/AlphaBg";
    // Side of the white plate; the code and its quiet zone of at least
    // kQuietModules modules fit inside.
    static constexpr float kCodeSize = 640;
    static constexpr int kQuietModules = 4;

    // Overlays the background and the dialog on `stack` showing `text`.
    static UIGroup* Show(UIMod& stack, const std::string& text);
    static void RegisterTemplates();
    static engine::Node* Build(engine::Node* parent);
    static engine::Node* BuildBackground(engine::Node* parent);

    void OnUIShowArgs(std::string text) override;
    // Goes back on the stack that shows the dialog.
    void Close();
    void OnEnable() override;
    void OnDisable() override;
    bool OnKey(const engine::KeyEvent& key) override;

    const std::string& Text() const { return text_; }
    // The node holding the module rectangles (null when nothing could be drawn).
    engine::Node* Code() const { return code_; }
    // Module side in reference units (whole units).
    float ModuleSize() const { return moduleSize_; }

private:
    void Draw();
    std::string text_;
    engine::Node* code_ = nullptr;
    float moduleSize_ = 0;
};
