/*
 * Runs a callback after a delay as a wait-then-call action on the host engine's scheduler; host
 * must not be null.
 */
#include "engine/Timer.h"

#include "engine/Engine.h"

namespace engine {

ActionId Timer::Schedule(Behaviour* host, double delay, std::function<void()> task) {
    return host->engine().scheduler().Run(DoTask(std::move(task), delay), host);
}

ActionPtr Timer::DoTask(std::function<void()> task, double delay) {
    return Sequence({Delay(delay), Call(std::move(task))});
}

}  // namespace engine
