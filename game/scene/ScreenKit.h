#pragma once
// Building blocks shared by the menu screens (home, world map, level
// select): boxes placed in reference units, labels, filled shapes, soft
// shadows, pill buttons, the sky gradient of a world and the first-run
// pointing finger. They keep the screens in one look with the play screen.

#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Shape.h"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

namespace ScreenKit {

// A box centred at `center`, measured from the parent's lower-left corner.
engine::Node* Box(engine::Node* parent, const char* name, engine::Vec2 center, engine::Vec2 size);
// A box centred at x, `fromTop` below the parent's top edge.
engine::Node* TopBox(engine::Node* parent, const char* name, float x, float fromTop,
                     engine::Vec2 size);
// A box centred on the parent's centre, offset by `offset`.
engine::Node* CenterBox(engine::Node* parent, const char* name, engine::Vec2 offset,
                        engine::Vec2 size);
engine::Text* Label(engine::Node* n, const std::string& s, float size, engine::Color c,
                    const char* font = nullptr);
engine::Shape* Fill(engine::Node* n, engine::Color c, float radius = 0,
                    engine::Shape::Kind kind = engine::Shape::Kind::Rect);
// A soft drop shadow of the node's size under it.
void Shadow(engine::Node* n, float radius, engine::Shape::Kind kind = engine::Shape::Kind::Rect,
            float drop = 8);
// A full-screen sky in the gradient of `world`; returns its shape.
engine::Shape* Sky(engine::Node* root, int world);
// A pill button (face, shadow, label) of `size`; T is the button behaviour.
template <class T>
T* Pill(engine::Node* parent, const char* name, engine::Vec2 center, engine::Vec2 size,
        const std::string& label, engine::Color face, engine::Color ink, float fontSize);
// The first-run pointing finger: a hand that taps in place, hidden until
// shown.
engine::Node* Finger(engine::Node* parent, engine::Vec2 localPosition);
// The star balance of a top bar: a translucent pill with a star and the
// live count (a CurrencyBallance), centred at `x` in the top strip. It is
// the target of the star flights.
engine::Node* StarBalance(engine::Node* root, const char* name, float x);

}  // namespace ScreenKit

#include "game/scene/ScreenKit.inl"
