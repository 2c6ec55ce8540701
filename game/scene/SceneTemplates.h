#pragma once
// The single registry of the puzzle's authored templates, one per screen:
// new wheel letters, cells, word lines, flying stars and level buttons are
// made from these, and `textFlyTransform` is the layer above everything
// that holds letters, words and stars while they fly. Flights that must
// outlive a dialog are hosted here.

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace engine {
class Text;
}

class Cell;
class LevelButton;
class LineWord;
class RubyFly;

class SceneTemplates : public engine::Behaviour {
public:
    static constexpr engine::InstancePtr<SceneTemplates> instance{};

    // Each makes a new object under `parent` and returns it.
    std::function<engine::Text*(engine::Node* parent)> letter;
    std::function<Cell*(engine::Node* parent)> cell;
    std::function<LineWord*(engine::Node* parent)> lineWord;
    engine::Node* textFlyTransform = nullptr;
    std::function<RubyFly*(engine::Node* parent)> rubyFly;
    std::function<LevelButton*(engine::Node* parent)> levelButton;

    void Awake() override;
    void OnDestroy() override;

    // The authored registry and its fly layer, under `parent` (the screen).
    static SceneTemplates* Create(engine::Node* parent);
    // A star icon (a gold star glyph), also used by reward flights.
    static engine::Node* StarIcon(engine::Node* parent, float size = 90);
};
