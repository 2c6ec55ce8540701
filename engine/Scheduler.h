#pragma once
// Runs actions frame by frame on game time or real time. An action may be
// tied to a host behaviour: it is dropped, without running further, when the
// host is destroyed or its node stops being active in the hierarchy. An
// action started during a frame first advances in the next frame, so a delay
// of d seconds ends on the first frame at least d seconds later.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Behaviour;

using ActionId = uint64_t;

class Scheduler {
public:
    struct Options {
        Behaviour* host = nullptr;
        bool unscaled = false;  // advance on real time, ignoring the time scale
    };

    ActionId Run(ActionPtr action, Options options);
    ActionId Run(ActionPtr action, Behaviour* host = nullptr) {
        return Run(std::move(action), {host, false});
    }
    void Cancel(ActionId id);
    void CancelAll(const Behaviour* host);
    bool IsRunning(ActionId id) const;
    size_t Count() const { return entries_.size() + added_.size(); }
    // Real seconds before any action may do more than wait (infinity when
    // none runs); actions on game time wait 1 / `timeScale` times longer
    // and not at all while the time scale is 0.
    double IdleTime(double timeScale) const;

    // Called by the engine when a frame starts: actions started before now
    // take part in this frame; ones started later wait for the next frame.
    void BeginFrame();
    // Advances every action; called once per frame by the engine.
    void Advance(double scaledDt, double unscaledDt);

private:
    struct Entry {
        ActionId id;
        ActionPtr action;
        Behaviour* host;
        std::weak_ptr<void> hostAlive;
        bool unscaled;
        bool cancelled = false;
    };
    static bool HostGone(const Entry& e);

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // started since the frame began
    ActionId next_ = 1;
};

}  // namespace engine
