/*
 * Builds the swiped word from slot numbers, fits the plate to it, and drives the fade and the
 * sideways shake as scheduler actions. SetIndexes reads `word`, so that must hold the wheel's
 * letters beforehand, and SetActive looks at the text already set, so the text has to come before
 * it. A fade works on the content's alpha and a shake on its position, each under its own handle,
 * so both can run at once.
 */
#include "game/wheel/TextPreview.h"

#include <cmath>
#include <numbers>

#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game/level/ConfigController.h"
#include "game/puzzle/Letters.h"

void TextPreview::Awake() {
    instance = this;
}

void TextPreview::OnDestroy() {
    // If another preview has taken `instance` since, it stays registered.
    if (instance == this) instance = nullptr;
}

void TextPreview::SetIndexes(const std::vector<int>& slots) {
    auto letters = Letters::Split(word);
    std::string out;
    auto add = [&](int slot) {
        // A slot outside the split word adds nothing: with three letters, slot 3 is skipped.
        if (slot >= 0 && slot < static_cast<int>(letters.size()))
            out += letters[static_cast<size_t>(slot)];
    };
    if (ConfigController::Config().isWordRightToLeft) {
        for (auto it = slots.rbegin(); it != slots.rend(); ++it)
            add(*it);
    } else {
        for (int s : slots)
            add(s);
    }
    SetText(out);
    if (backgroundRT && text) {
        // Only the width follows the text; the height is read back and kept.
        engine::Vec2 size = backgroundRT->Size();
        backgroundRT->SetSize({text->preferredWidth() + kPlatePadding, size.y});
    }
}

void TextPreview::SetText(const std::string& value) {
    if (text) text->text = value;
}

std::string TextPreview::GetText() const {
    return text ? text->text : std::string();
}

void TextPreview::SetActive(bool on) {
    if (content) content->SetActive(on && !GetText().empty());
}

void TextPreview::FadeIn() {
    // A fade still running would go on lowering the alpha after it is put back to 1 below.
    if (fade_) engine().scheduler().Cancel(fade_);
    fade_ = 0;
    SetDefaultColor();
    OnUpdate(1);
}

void TextPreview::FadeOut() {
    if (fade_) engine().scheduler().Cancel(fade_);
    fade_ = engine().scheduler().Run(
        engine::Tween::Value(1, 0, kFadeOutSeconds, [this](float a) { OnUpdate(a); }), this);
}

void TextPreview::Shake() {
    if (!content) return;
    if (shake_) engine().scheduler().Cancel(shake_);
    engine::Node* n = content;
    auto step = [n](float p) {
        constexpr float kTurns = 3.5f;
        // The swing narrows as p grows: at p = 0.5 the sine of 3.5 pi is -1, so x = 26 * 0.5 * -1
        // = -13.
        float x = kShakeWidth * (1 - p) * std::sin(p * kTurns * 2 * std::numbers::pi_v<float>);
        n->SetAnchoredPosition({x, 0});
    };
    shake_ = engine().scheduler().Run(
        engine::Sequence({engine::Tween::Value(0, 1, kShakeSeconds, step), engine::Call([this, n] {
                              // IsShaking() turns false only through this reset.
                              shake_ = 0;
                              n->SetAnchoredPosition({0, 0});
                          })}),
        this);
}

void TextPreview::OnUpdate(float alpha) {
    if (!content) return;
    if (auto* g = content->GetComponent<engine::AlphaGroup>()) g->alpha = alpha;
}

void TextPreview::SetPlateColor(engine::Color c) {
    if (!backgroundRT) return;
    if (auto* s = backgroundRT->GetComponent<engine::Shape>()) s->color = c;
}
