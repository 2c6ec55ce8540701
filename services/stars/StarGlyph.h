#pragma once
// The star icon of the balance displays and the reward flights: a gold
// five-pointed star glyph filling a square of the given side. The shop and
// the screens make theirs here, so every star looks the same.

#include "engine/Math.h"

namespace engine {
class Node;
}

class StarGlyph {
public:
    StarGlyph() = delete;

    static constexpr engine::Color kColor = engine::Color::Hex(0xFFC531);
    static constexpr const char* kFont = "Sans-Bold";

    // A child "Star" of `parent`, `size` units square.
    static engine::Node* Make(engine::Node* parent, float size);
};
