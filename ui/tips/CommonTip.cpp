/*
 * Shows a short text on the tips layer through one shared node, spawned when there is none yet and
 * reused afterwards. The static Show finds or spawns the instance and hands the text to ShowText,
 * which restarts a sequence of fade-in, stay and fade-out. The id in sequence_ links the calls:
 * each new text cancels the sequence of the one before. The end of the sequence only deactivates
 * the node, so a later Show can use it again.
 */
#include "ui/tips/CommonTip.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/stack/UIResources.h"
#include "ui/tips/ModTip.h"

namespace {
// CurrentText returns a reference, so its fallback has to be an object that outlives the call.
const std::string kEmpty;
constexpr float kPlateHeight = 132;
}  // namespace

void CommonTip::RegisterTemplate() {
    UIResources::RegisterDefault(kPath, &CommonTip::Build);
}

engine::Node* CommonTip::Build(engine::Node* parent) {
    engine::Node* root = parent->AddChild("CommonTip");
    root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root->SetSize({960, kPlateHeight});
    root->SetAnchoredPosition({0, -260});
    auto* group = root->AddComponent<engine::AlphaGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;  // a tip never takes the player's presses

    engine::Node* plate = root->AddChild("Plate");
    plate->SetSize({600, kPlateHeight});
    auto* shape = plate->AddComponent<engine::Shape>();
    shape->radius = kPlateHeight / 2;
    shape->color = {0.09f, 0.12f, 0.19f, 0.86f};

    engine::Node* label = root->AddChild("Text");
    label->StretchToParent();
    label->SetSizeDelta({-80, 0});
    auto* text = label->AddComponent<engine::Text>();
    text->style.size = 46;
    text->style.wrap = true;
    text->color = {1, 1, 1, 1};

    root->AddComponent<CommonTip>();
    return root;
}

void CommonTip::Show(const std::string& text) {
    if (!instance) {
        UI::ModTip* layer = UI::ModTip::Ins;
        if (!layer) {
            engine::Log::Error("CommonTip: no tips layer for \"" + text + "\"");
            return;
        }
        RegisterTemplate();
        engine::Node* n = layer->Spawn(kPath);
        instance = n ? n->GetComponent<CommonTip>() : nullptr;
        // A failed spawn leaves instance null, so the next Show tries again.
        if (!instance) return;
    }
    instance->ShowText(text);
}

engine::Text* CommonTip::Label() const {
    engine::Node* n = node()->Find("Text");
    return n ? n->GetComponent<engine::Text>() : nullptr;
}

void CommonTip::ShowText(const std::string& text) {
    // The old sequence ends by deactivating this node; left running, it would hide the new text
    // early.
    engine().scheduler().Cancel(sequence_);
    node()->SetActive(true);
    node()->SetAsLastSibling();
    if (auto* label = Label()) {
        label->text = text;
        // The plate hugs the text when it can be measured.
        float width = label->PreferredSize().x;
        // The plate is 96 units wider than the text, within limits: a text width of 300 gives 396,
        // 100 gives 280 and 900 gives 960.
        if (engine::Node* plate = node()->Find("Plate"); plate && width > 0)
            plate->SetSize({std::clamp(width + 96, 280.0f, 960.0f), kPlateHeight});
    }
    if (auto* group = node()->GetComponent<engine::AlphaGroup>()) group->alpha = 0;
    engine::Node* self = node();
    sequence_ = engine().scheduler().Run(
        engine::Sequence({engine::Tween::Fade(self, 1, kFadeIn), engine::Delay(kStay),
                          engine::Tween::Fade(self, 0, kFadeOut),
                          engine::Call([self] { self->SetActive(false); })}),
        this);
}

bool CommonTip::IsShowing() const {
    return node()->activeInHierarchy();
}

float CommonTip::Alpha() const {
    auto* group = node()->GetComponent<engine::AlphaGroup>();
    return group ? group->alpha : 1;
}

const std::string& CommonTip::CurrentText() const {
    auto* label = Label();
    return label ? label->text : kEmpty;
}

void CommonTip::OnDestroy() {
    // Only the shared tip clears the pointer; the next Show then spawns a new one.
    if (instance == this) instance = nullptr;
}
