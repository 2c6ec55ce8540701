#pragma once
// Fires its callbacks once per `dayInterval` local calendar days (counted
// from 1970-01-01) when its component starts.

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

class DayAction : public engine::Behaviour {
public:
    int dayInterval = 1;
    std::string actionName;
    std::vector<std::function<void()>> onActionReached;

    void Start() override;
};
