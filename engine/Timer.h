#pragma once
// One-shot delayed calls on game time, hosted by a behaviour: the call is
// dropped when the host is destroyed or its node is deactivated first.

#include <functional>

#include "engine/Action.h"
#include "engine/Scheduler.h"

namespace engine {

class Behaviour;

class Timer {
public:
    // Runs `task` once after `delay` seconds of game time.
    static ActionId Schedule(Behaviour* host, double delay, std::function<void()> task);
    // The timed sequence itself: wait `delay`, then invoke `task`.
    static ActionPtr DoTask(std::function<void()> task, double delay);
};

}  // namespace engine
