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
#include "ui/lang/Texts.h"
#include "ui/look/DialogLook.h"

using engine::Node;
using namespace DialogLook;

namespace SettingsDialogTemplate {
namespace {

constexpr engine::Vec2 kToggleSize{240, 110};

// One face of a toggle: a pill of `color` labelled `label`.
Node* Face(Node* toggle, const char* name, const std::string& label, engine::Color color) {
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
T* Row(Node* card, const char* name, const std::string& label, float y) {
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
    toggle->on = Face(n, "On", Texts::Get("settings.on"), kPrimary);
    toggle->off = Face(n, "Off", Texts::Get("settings.off"), kNeutral);
    return toggle;
}

Dialog* Make(Node* parent) {
    Node* root = parent->AddChild("SettingsDialog");
    root->SetActive(false);
    // Rows at fixed heights from the screen's centre: sound 190, music 40,
    // how to play -140, feedback -290, close -440, the version -545. The
    // card spans 450 (its top) to -610 (the dialog hides what it cannot
    // offer and then drops the feedback row).
    constexpr float kTop = 450, kBottom = -610;
    constexpr float kCardY = (kTop + kBottom) / 2;
    Node* card = Card(root, {860, kTop - kBottom});
    card->SetAnchoredPosition({0, kCardY});
    auto at = [](float x, float y) { return engine::Vec2{x, y - kCardY}; };
    std::string hide = Animate(root, card);
    auto* d = root->AddComponent<SettingsDialog>();
    d->hidingAnimation = hide;
    d->title = Title(card, Texts::Get("settings.title"));
    Row<ButtonSoundToggle>(card, "SoundToggle", Texts::Get("settings.sound"), 190 - kCardY);
    Row<ButtonMusicToggle>(card, "MusicToggle", Texts::Get("settings.music"), 40 - kCardY);
    // The language switch sits in the title row's right corner and names
    // the language in use in that language ("English", "中文").
    Node* lang = PillButton(card, Texts::Get("settings.language"), at(320, 350), kSecondary, [] {},
                            {170, 84});
    lang->SetName("LanguageButton");
    if (Node* label = lang->Find("Label")) label->GetComponent<engine::Text>()->style.size = 38;
    d->language = lang->GetComponent<engine::Button>();
    d->language->ClearOnClick();
    // The dialog registers the how-to-play handler itself when it starts.
    Node* how = PillButton(card, Texts::Get("settings.how_to_play"), at(0, -140), kSecondary, [] {},
                           {560, 120});
    how->SetName("How to playButton");  // names stay the same in every language
    d->howToPlay = how->GetComponent<engine::Button>();
    d->howToPlay->ClearOnClick();
    // The feedback page; the dialog wires it when it starts.
    Node* feedback = PillButton(card, Texts::Get("settings.feedback"), at(0, -290), kSecondary,
                                [] {}, {560, 120});
    feedback->SetName("FeedbackButton");
    d->feedBack = feedback->GetComponent<engine::Button>();
    d->feedBack->ClearOnClick();
    d->closeButton = PillButton(card, Texts::Get("dialog.close"), at(0, -440), kPrimary,
                                [d] {
                                    Dialog::PlayButton();
                                    d->Close();
                                },
                                {560, 120});
    d->closeButton->SetName("CloseButton");
    Node* version = card->AddChild("VersionNum");
    version->SetSize({700, 60});
    version->SetAnchoredPosition(at(0, -545));
    d->versionNum = version->AddComponent<engine::Text>();
    d->versionNum->style.font = "Sans";
    d->versionNum->style.size = 38;
    d->versionNum->color = kMuted;
    return d;
}

}  // namespace

void Install(DialogController& controller) {
    controller.baseDialogs[static_cast<size_t>(DialogType::Settings)] = Make;
}

}  // namespace SettingsDialogTemplate
