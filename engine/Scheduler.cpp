/*
 * Keeps running actions in one list and newly started ones in a second, which BeginFrame merges
 * into the first before Advance steps it. Cancelling only sets a flag; Advance skips flagged
 * entries and erases them once its loop is over, so an action may start or cancel others from
 * inside its step.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/FrameGuard.h"
#include "engine/Node.h"

namespace engine {

ActionId Scheduler::Run(ActionPtr action, Options options) {
    Entry e{next_++, std::move(action), options.host, {}, options.unscaled};
    // The weak token shows that the host is gone without touching the host pointer.
    if (options.host) e.hostAlive = options.host->LifeToken();
    added_.push_back(std::move(e));
    return added_.back().id;
}

void Scheduler::Cancel(ActionId id) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id) e.cancelled = true;
}

void Scheduler::CancelAll(const Behaviour* host) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.host == host) e.cancelled = true;
}

bool Scheduler::IsRunning(ActionId id) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id) return !e.cancelled && !HostGone(e);
    return false;
}

// The token must be tested before `host` is dereferenced, since the pointer dangles once the host
// is destroyed.
bool Scheduler::HostGone(const Entry& e) {
    if (!e.host) return false;
    if (e.hostAlive.expired()) return true;
    Node* n = e.host->node();
    return !n || !n->activeInHierarchy() || n->destroyed();
}

double Scheduler::IdleTime(double timeScale) const {
    double idle = std::numeric_limits<double>::infinity();
    for (auto* list : {&entries_, &added_})
        for (const Entry& e : *list) {
            if (e.cancelled || HostGone(e)) continue;
            double t = e.action->IdleTime();
            if (!e.unscaled) {
                if (timeScale <= 0) continue;
                // Converts game seconds to real ones: a wait of 2 at time scale 0.5 takes 4 real
                // seconds.
                t /= timeScale;
            }
            idle = std::min(idle, t);
        }
    return idle;
}

void Scheduler::BeginFrame() {
    for (auto& e : added_)
        entries_.push_back(std::move(e));
    added_.clear();
}

void Scheduler::Advance(double scaledDt, double unscaledDt) {
    // Actions started by a step go to `added_`, so this list does not grow or move during the
    // loop.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        if (HostGone(e)) {
            e.cancelled = true;
            continue;
        }
        ActionPtr keep = e.action;  // the action may cancel itself while running
        Behaviour* host = e.host;
        double dt = e.unscaled ? unscaledDt : scaledDt;
        double left = -1;
        // An action that threw is dropped (stepping it again would repeat
        // the fault); the failure counts against its host.
        bool ok = Guarded(host, "Action", [&] { left = keep->Step(dt); });
        // A step result of zero or more means the action has finished; a negative one keeps it for
        // the next frame.
        if (!ok || left >= 0) entries_[i].cancelled = true;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
