/*
 * Shows a text as a QR code in a dialog that is laid over a dimming background on a screen stack.
 * Show registers both templates and passes the text as the overlay's argument; it arrives in
 * OnUIShowArgs, which stores it and has Draw rebuild the code on the plate. The close button and
 * the back keys both end in Close, which steps back on the stack that holds the dialog.
 */
#include "ui/tips/QRCodeDialog.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "ui/look/DialogLook.h"
#include "ui/stack/UIMod.h"
#include "ui/stack/UIResources.h"
#include "ui/tips/QRCode.h"
#include "ui/tips/QRCodeNodes.h"
#include "ui/lang/Texts.h"

void QRCodeDialog::RegisterTemplates() {
    UIResources::RegisterDefault(kBackgroundPath, &QRCodeDialog::BuildBackground);
    UIResources::RegisterDefault(kPath, &QRCodeDialog::Build);
}

UIGroup* QRCodeDialog::Show(UIMod& stack, const std::string& text) {
    // The paths must be registered before Overlay asks for them.
    RegisterTemplates();
    return stack.Overlay({kBackgroundPath, kPath}, {text});
}

engine::Node* QRCodeDialog::BuildBackground(engine::Node* parent) {
    engine::Node* bg = parent->AddChild("AlphaBg");
    bg->StretchToParent();
    auto* dim = bg->AddComponent<engine::Shape>();
    dim->color = {0.02f, 0.04f, 0.1f, 0.6f};
    dim->raycastTarget = true;  // presses stop here while the dialog is up
    return bg;
}

engine::Node* QRCodeDialog::Build(engine::Node* parent) {
    engine::Node* root = parent->AddChild("QRCodeDialog");
    engine::Node* card = DialogLook::Card(root, {820, 1080});
    DialogLook::Title(card, Texts::Get("qr.title"));
    // The white quiet zone the code sits on.
    engine::Node* plate = card->AddChild("Plate");
    plate->SetSize({kCodeSize, kCodeSize});
    plate->SetAnchoredPosition({0, 30});
    plate->AddComponent<engine::Shape>()->color = {1, 1, 1, 1};
    // The component is added before the button because the button's callback captures it.
    auto* dialog = root->AddComponent<QRCodeDialog>();
    DialogLook::PillButton(card, "Close", Texts::Get("dialog.close"), {0, -430},
                           DialogLook::kPrimary, [dialog] { dialog->Close(); }, {360, 120});
    return root;
}

void QRCodeDialog::OnUIShowArgs(std::string text) {
    text_ = std::move(text);
    Draw();
}

void QRCodeDialog::Draw() {
    engine::Node* plate = node()->Find("Card/Plate");
    if (!plate) return;
    // A fresh node per code: the previous one goes at the end of the frame.
    if (code_) engine().Destroy(code_);
    // Cleared before encoding, so that Code() gives null rather than the old node when the text
    // cannot be encoded.
    code_ = nullptr;
    std::optional<QRCode> qr = QRCode::Encode(text_);
    if (!qr) {
        engine::Log::Error("QRCodeDialog: cannot encode a text of " + std::to_string(text_.size()) +
                           " bytes");
        return;
    }
    QRCodeNodes drawn = QRCodeNodes::Draw(plate, *qr, kCodeSize, kQuietModules);
    code_ = drawn.code;
    moduleSize_ = drawn.moduleSize;
}

void QRCodeDialog::Close() {
    // The stack is looked up from the dialog's parents, so the dialog keeps no pointer to it;
    // without a stack nothing happens.
    if (auto* stack = node()->GetComponentInParent<UIStack>()) stack->Back(false);
}

void QRCodeDialog::OnEnable() {
    engine().focus().AddSink(this);
}

void QRCodeDialog::OnDisable() {
    // Pairs with OnEnable, so the dialog gets keys only while it is enabled.
    engine().focus().RemoveSink(this);
}

bool QRCodeDialog::OnKey(const engine::KeyEvent& key) {
    using engine::Key;
    if (key.key != Key::Back && key.key != Key::Escape && key.key != Key::Backspace) return false;
    Close();
    return true;
}
