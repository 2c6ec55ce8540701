#pragma once
// WaitTip: the waiting indicator of the framework screens. Show puts a dimmed
// backdrop that holds the player's presses and a turning ring of dots on the
// tips layer (UI::ModTip); Hide takes it away. One shared instance is made on
// demand from "UI/WaitTip". Show and Hide may be called any number of times;
// the indicator is up after a Show until the next Hide.

#include "engine/Context.h"
#include "ui/stack/UIBehaviour.h"

namespace engine {
class Node;
}

class WaitTip : public UIBehaviour {
public:
    static constexpr const char* kPath = "UI/WaitTip";
    static constexpr int kDots = 8;
    static constexpr double kTurnSeconds = 1.0;  // one full turn of the ring

    static constexpr engine::InstancePtr<WaitTip> instance{};

    // Logs and does nothing without a tips layer.
    static void Show();
    static void Hide();
    static bool IsShowing();
    static void RegisterTemplate();
    static engine::Node* Build(engine::Node* parent);

    void Update() override;
    // 0: the ring turns every frame.
    double IdleTime() const override;
    void OnDestroy() override;

private:
    engine::Node* Ring() const;
};
