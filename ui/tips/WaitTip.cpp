/*
 * Keeps one shared waiting indicator that is spawned when needed and otherwise only switched on
 * and off. Build lays out the backdrop, the card and the ring of dots, and Update turns the ring
 * by the clock. Ring finds the node by the names given in Build, so the path and those names must
 * change together.
 */
#include "ui/tips/WaitTip.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "ui/stack/UIResources.h"
#include "ui/tips/ModTip.h"

void WaitTip::RegisterTemplate() {
    UIResources::RegisterDefault(kPath, &WaitTip::Build);
}

engine::Node* WaitTip::Build(engine::Node* parent) {
    engine::Node* root = parent->AddChild("WaitTip");
    root->StretchToParent();
    // The backdrop dims the screen and takes every press while waiting.
    auto* dim = root->AddComponent<engine::Shape>();
    dim->color = {0, 0, 0, 0.35f};
    dim->raycastTarget = true;

    engine::Node* card = root->AddChild("Card");
    card->SetSize({260, 260});
    auto* face = card->AddComponent<engine::Shape>();
    face->radius = 56;
    face->color = {1, 1, 1, 0.95f};

    // A ring of dots fading towards the tail; the whole ring turns.
    engine::Node* ring = card->AddChild("Ring");
    ring->SetSize({0, 0});
    for (int i = 0; i < kDots; ++i) {
        // Dots are spaced evenly on a circle of radius 70: of 8 dots, number 2 is at a quarter
        // turn, at (0, 70).
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDots;
        engine::Node* dot = ring->AddChild("Dot");
        dot->SetSize({30, 30});
        dot->SetAnchoredPosition({70 * std::cos(a), 70 * std::sin(a)});
        auto* s = dot->AddComponent<engine::Shape>();
        s->kind = engine::Shape::Kind::Ellipse;
        s->color = engine::Color::Hex(0xF2994A);
        // Alpha rises from 0.2 at the first dot to 1 at the last, hence the division by kDots - 1.
        s->color.a = 0.2f + 0.8f * static_cast<float>(i) / (kDots - 1);
    }
    root->AddComponent<WaitTip>();
    return root;
}

void WaitTip::Show() {
    if (!instance) {
        UI::ModTip* layer = UI::ModTip::Ins;
        if (!layer) {
            engine::Log::Error("WaitTip: no tips layer");
            return;
        }
        RegisterTemplate();
        engine::Node* n = layer->Spawn(kPath);
        instance = n ? n->GetComponent<WaitTip>() : nullptr;
        if (!instance) return;
    }
    instance->node()->SetActive(true);
    instance->node()->SetAsLastSibling();
}

void WaitTip::Hide() {
    // The node is kept, so the next Show only has to activate it.
    if (instance) instance->node()->SetActive(false);
}

bool WaitTip::IsShowing() {
    return instance && instance->node()->activeInHierarchy();
}

engine::Node* WaitTip::Ring() const {
    return node()->Find("Card/Ring");
}

double WaitTip::IdleTime() const {
    // A look without a Card/Ring node has nothing to turn, so the base class decides.
    return Ring() ? 0 : Behaviour::IdleTime();
}

void WaitTip::Update() {
    // Real time: the indicator keeps turning while the game is paused.
    if (engine::Node* ring = Ring()) {
        double turn = engine().time().unscaledTime / kTurnSeconds;
        // Only the part of the current turn counts: 12.25 turns leave 0.25, an angle of pi / 2, so
        // the angle stays small however long the program runs.
        double frac = turn - std::floor(turn);
        ring->SetLocalRotation(static_cast<float>(2 * std::numbers::pi * frac));
    }
}

void WaitTip::OnDestroy() {
    if (instance == this) instance = nullptr;
}
