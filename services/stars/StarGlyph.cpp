/*
 * Builds the star icon as a text node whose font size equals the side of its square.
 */
#include "services/stars/StarGlyph.h"

#include "engine/Node.h"
#include "engine/Text.h"

engine::Node* StarGlyph::Make(engine::Node* parent, float size) {
    engine::Node* n = parent->AddChild("Star");
    n->SetSize({size, size});
    auto* t = n->AddComponent<engine::Text>();
    t->style.font = kFont;
    t->style.size = size;
    t->color = kColor;
    t->text = "\u2605";
    return n;
}
