/*
 * Plays one state at a time and poses the node from the time elapsed in it. Each Update advances
 * the clock, samples the pose, moves on from a finished clip and then tries the waiting triggers.
 * Boolean transitions are different: they are tested only inside SetBool, at the moment the value
 * changes. State changes go through Enter, which restarts the clock and poses at once.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Animator::Animator() {
    // Present from the start because current_ begins as "Idle" and clips without a `next` fall
    // back to it; adding a state of that name replaces this one.
    states_["Idle"] = State{"Idle", 0, false, "", nullptr};
}

void Animator::AddState(State state) {
    std::string name = state.name;
    states_[name] = std::move(state);
}

void Animator::AddTrigger(const std::string& trigger, const std::string& to,
                          const std::string& from) {
    triggers_.push_back({trigger, from, to});
}

void Animator::AddBoolTransition(const std::string& param, bool value, const std::string& to) {
    boolTransitions_.push_back({param, value, to});
}

void Animator::SetTrigger(const std::string& trigger) {
    setTriggers_.insert(trigger);
    ApplyTransitions();
}

void Animator::ResetTrigger(const std::string& trigger) {
    setTriggers_.erase(trigger);
}

void Animator::SetBool(const std::string& param, bool value) {
    auto it = bools_.find(param);
    // A parameter never set counts as changed, so a first SetBool(false) can take a transition
    // although GetBool already returned false.
    bool changed = it == bools_.end() || it->second != value;
    bools_[param] = value;
    if (!changed) return;
    for (auto& t : boolTransitions_)
        if (t.param == param && t.value == value && t.to != current_) {
            Enter(t.to);
            return;
        }
}

bool Animator::GetBool(const std::string& param) const {
    auto it = bools_.find(param);
    return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& state) {
    Enter(state);
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    if (it == states_.end() || it->second.length <= 0) return 1;
    // Not wrapped for looping states: 5 seconds into a 2-second loop gives 2.5.
    return elapsed_ / it->second.length;
}

float Animator::ClipLength(const std::string& state) const {
    auto it = states_.find(state);
    return it == states_.end() ? 0 : it->second.length;
}

void Animator::Enter(const std::string& state) {
    // An unknown name leaves the current state and its clock untouched.
    if (!states_.count(state)) return;
    current_ = state;
    elapsed_ = 0;
    Pose();
}

void Animator::ApplyTransitions() {
    for (auto& t : triggers_) {
        if (!setTriggers_.count(t.trigger)) continue;
        if (!t.from.empty() && t.from != current_) continue;
        // The trigger is used up by the first matching transition in the order added, and at most
        // one is taken per call.
        setTriggers_.erase(t.trigger);
        Enter(t.to);
        return;
    }
}

void Animator::Pose() {
    auto it = states_.find(current_);
    if (it == states_.end() || !it->second.sample || !node()) return;
    const State& s = it->second;
    float t = s.length > 0 ? elapsed_ / s.length : 1.f;
    // Drops the completed rounds, so 2.5 becomes 0.5.
    if (s.loop) t -= static_cast<float>(static_cast<int>(t));
    s.sample(*node(), std::clamp(t, 0.f, 1.f));
}

double Animator::IdleTime() const {
    auto it = states_.find(current_);
    if (it != states_.end() && it->second.length > 0 && speed != 0) return 0;
    for (const auto& t : triggers_)
        if (setTriggers_.count(t.trigger) && (t.from.empty() || t.from == current_)) return 0;
    return Behaviour::IdleTime();
}

void Animator::Update() {
    Advance(static_cast<float>(engine().time().deltaTime));
}

void Animator::Advance(float dt) {
    elapsed_ += dt * speed;
    auto it = states_.find(current_);
    if (it != states_.end()) {
        const State& s = it->second;
        if (!s.loop && s.length > 0 && elapsed_ >= s.length) {
            // Held at the clip's end so the sampler sees exactly 1 before the next state starts
            // from 0. The overshoot is dropped: 1.02 seconds into a 1-second clip does not carry
            // 0.02 over.
            elapsed_ = s.length;
            Pose();
            Enter(s.next.empty() ? "Idle" : s.next);
        } else {
            Pose();
        }
    }
    // Runs after a possible state change, so a trigger that was waiting for the new state as its
    // `from` is taken in this same step.
    ApplyTransitions();
}

}  // namespace engine
