#include "services/audio/SettingsDialogTemplate.h"

#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "services/audio/ButtonMusicToggle.h"
#include "services/audio/ButtonSoundToggle.h"
#include "services/audio/SettingsDialog.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/DialogLook.h"

using engine::Node;
using namespace DialogLook;

namespace SettingsDialogTemplate {
namespace {

constexpr engine::Vec2 kToggleSize{240, 110};

// One face of a toggle: a pill of `color` labelled `label`.
Node* Face(Node* toggle, const char* name, const char* label, engine::Color color) {
    Node* n = toggle->AddChild(name);
    n->StretchToParent();
    auto* s = n->AddComponent<engine::Shape>();
    s->radius = kToggleSize.y / 2;
    s->color = color;
    Node* l = n->AddChild("Label");
    l->StretchToParent();
    auto* t = l->AddComponent<engine::Text>();
    t->text = label;
    t->style.font = "Sans-Bold";
    t->style.size = 48;
    t->color = {1, 1, 1, 1};
    return n;
}

// A settings row at height `y`: the label on the left, the toggle of type
// T on the right.
template <class T>
T* Row(Node* card, const char* name, const char* label, float y) {
    Node* text = card->AddChild(std::string(name) + "Label");
    text->SetSize({360, 110});
    text->SetAnchoredPosition({-170, y});
    auto* t = text->AddComponent<engine::Text>();
    t->text = label;
    t->style.font = "Sans-Bold";
    t->style.size = 56;
    t->color = kInk;

    Node* n = card->AddChild(name);
    n->SetSize(kToggleSize);
    n->SetAnchoredPosition({200, y});
    // The hit area is the toggle's own transparent shape; the faces draw it.
    auto* hit = n->AddComponent<engine::Shape>();
    hit->radius = kToggleSize.y / 2;
    hit->color = {0, 0, 0, 0};
    hit->raycastTarget = true;
    n->AddComponent<engine::Button>();
    auto* toggle = n->AddComponent<T>();
    toggle->on = Face(n, "On", "On", kPrimary);
    toggle->off = Face(n, "Off", "Off", kNeutral);
    return toggle;
}

Dialog* Make(Node* parent) {
    Node* root = parent->AddChild("SettingsDialog");
    root->SetActive(false);
    Node* card = Card(root, {860, 900});
    std::string hide = Animate(root, card);
    auto* d = root->AddComponent<SettingsDialog>();
    d->hidingAnimation = hide;
    d->title = Title(card, "Settings");
    Row<ButtonSoundToggle>(card, "SoundToggle", "Sound", 190);
    Row<ButtonMusicToggle>(card, "MusicToggle", "Music", 40);
    // The dialog registers the how-to-play handler itself when it starts.
    Node* how = PillButton(card, "How to play", {0, -140}, kSecondary, [] {}, {560, 120});
    d->howToPlay = how->GetComponent<engine::Button>();
    d->howToPlay->ClearOnClick();
    PillButton(card, "Close", {0, -310}, kPrimary,
               [d] {
                   Dialog::PlayButton();
                   d->Close();
               },
               {560, 120});
    return d;
}

}  // namespace

void Install(DialogController& controller) {
    controller.baseDialogs[static_cast<size_t>(DialogType::Settings)] = Make;
}

}  // namespace SettingsDialogTemplate
