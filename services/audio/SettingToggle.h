#pragma once
// Shows one of two objects after a toggle's state: `onNode` while it is on,
// `offNode` while it is off (labels or decorations next to the toggle).

#include "engine/Behaviour.h"

class TButton;
namespace engine {
class Node;
}

namespace UI {

class SettingToggle : public engine::Behaviour {
public:
    engine::Node* onNode = nullptr;
    engine::Node* offNode = nullptr;
    TButton* toggle = nullptr;

    void Start() override;

private:
    void Apply(bool isOn);
};

}  // namespace UI
