#pragma once
// A two-state toggle button over one persisted switch: it shows its `on`
// or `off` image (child objects) and, when clicked, plays the click, flips,
// shows the matching image and stores the new state. Put it on a node with
// an engine Button; subclasses say which switch it is.

#include "engine/Behaviour.h"
#include "engine/Signal.h"

namespace engine {
class Node;
}

class TButton : public engine::Behaviour {
public:
    bool isOn = true;
    engine::Node* on = nullptr;
    engine::Node* off = nullptr;
    // Called with the new state at start and after every flip.
    engine::Signal<bool> onValueChanged;

    // Reads the switch, shows it and hooks up the click.
    void Start() override;
    void OnClick();

protected:
    virtual bool ReadSwitch() const = 0;
    virtual void WriteSwitch(bool value) = 0;

private:
    void ShowState();
};
