#pragma once
// A screen header bar with the star balance and a video button for free
// stars. The button asks for the rewarded video "shopDialog_star"; when it
// was watched, GameStaticData::videoReward stars are credited and
// GameStaticData::starNum stars fly (GameStaticData::animTime each) from
// the button to the balance (`endPosTran`).

#include "engine/Behaviour.h"
#include "engine/Math.h"

class StarPool;

namespace engine {
class Button;
class Node;
}  // namespace engine

class HeaderSmall : public engine::Behaviour {
public:
    static constexpr const char* kVideoPlacement = "shopDialog_star";

    engine::Button* videoButton = nullptr;
    StarPool* starPool = nullptr;
    engine::Node* endPosTran = nullptr;

    // Builds the bar at the right of a screen's top row under `root`: the
    // video button, the balance and the pool for the flight.
    static HeaderSmall* Build(engine::Node* root);

    void Start() override;
    void OnVideoButtonShow();
    void StarAnim();

private:
    bool connected_ = false;
};
