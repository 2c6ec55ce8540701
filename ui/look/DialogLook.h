#pragma once
// The authored look shared by every dialog: a rounded card over the dimmed
// screen, a title, a message, pill buttons, and the animator every dialog
// expects (resting "Idle", triggers "show" and "hide", hide clip "Hide").

#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {
class Text;
}  // namespace engine

namespace DialogLook {

constexpr engine::Color kCard{1, 1, 1, 1};
constexpr engine::Color kInk = engine::Color::Hex(0x24324A);
constexpr engine::Color kMuted = engine::Color::Hex(0x5B6B82);
constexpr engine::Color kPrimary = engine::Color::Hex(0xF2994A);
constexpr engine::Color kSecondary = engine::Color::Hex(0x5B8DEF);
constexpr engine::Color kNeutral = engine::Color::Hex(0xB8C2D1);
constexpr float kShowSeconds = 0.25f;
constexpr float kHideSeconds = 0.2f;

// A dialog root (centred, full screen) holding a card of `size`; returns the card.
engine::Node* Card(engine::Node* dialogRoot, engine::Vec2 size);
engine::Text* Title(engine::Node* card, const std::string& text);
engine::Text* Message(engine::Node* card, const std::string& text, float y = 40,
                      float height = 300);
// A pill button at `center` (card-local) that calls `onClick`.
engine::Node* PillButton(engine::Node* card, const std::string& label, engine::Vec2 center,
                         engine::Color color, std::function<void()> onClick,
                         engine::Vec2 size = {360, 120});
// The same, with the node named `name` + "Button" whatever the label's
// language, so code and tests find it by one name.
engine::Node* PillButton(engine::Node* card, const std::string& name, const std::string& label,
                         engine::Vec2 center, engine::Color color, std::function<void()> onClick,
                         engine::Vec2 size);
// Adds the animator and returns the name of the hide state.
std::string Animate(engine::Node* dialogRoot, engine::Node* card);

// A dialog of type D under `parent`: an inactive root named `name`, its card
// of `cardSize` (returned in *cardOut), the animator, then the component,
// which learns the hide state's name.
template <class D>
D* MakeDialog(engine::Node* parent, const char* name, engine::Vec2 cardSize,
              engine::Node** cardOut) {
    engine::Node* root = parent->AddChild(name);
    root->SetActive(false);
    engine::Node* card = Card(root, cardSize);
    std::string hide = Animate(root, card);
    auto* d = root->AddComponent<D>();
    d->hidingAnimation = hide;
    *cardOut = card;
    return d;
}

}  // namespace DialogLook
