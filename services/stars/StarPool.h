#pragma once
// A reusable pool of star icons for reward flights, and the flight itself:
// all icons start at one point, then one after another, 0.2 s apart, each
// flies to the target's position at that moment and goes back to the pool.
// The flight only shows stars that were credited before it starts.

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

class StarPool : public engine::Behaviour {
public:
    static constexpr double kStagger = 0.2;

    // Makes one icon under the given parent.
    std::function<engine::Node*(engine::Node* parent)> makeIcon;

    // An icon from the pool (made when the pool is empty), active.
    engine::Node* Take();
    void Return(engine::Node* icon);
    void Fly(int count, double flightTime, engine::Vec3 start, engine::Node* target);
    size_t Idle() const { return idle_.size(); }

private:
    std::vector<engine::Node*> idle_;
};
