#pragma once
// Fires its callbacks when at least `repeatRateSeconds` have passed since the
// last firing; the very first firing is due `inTimeSeconds` after the first
// start ever. Checked when the component starts and on UpdateAction().

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

class RepeatingAction : public engine::Behaviour {
public:
    std::string actionName;
    int repeatRateSeconds = 60;
    int inTimeSeconds = 0;
    std::vector<std::function<void()>> onActionReached;

    void Start() override;
    void UpdateAction();
};
