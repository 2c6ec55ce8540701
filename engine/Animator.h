#pragma once
// A small state machine for authored animations. Each state has a clip
// length and an optional sampler that poses the node at normalised time
// 0..1; a non-looping state moves on to its `next` state when its clip ends
// ("Idle" unless set). Named triggers and boolean parameters switch states
// through transitions. A trigger with no matching transition stays set until
// one matches or it is reset, as authoring tools do.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

class Animator : public Behaviour {
public:
    using Sampler = std::function<void(Node&, float normalizedTime)>;

    struct State {
        std::string name;
        float length = 0;  // seconds; 0 = a pose held until a transition
        bool loop = false;
        std::string next;  // state after the clip ends (non-looping)
        Sampler sample;
    };

    Animator();
    void AddState(State state);
    // From `from` ("" = any state) to `to` when `trigger` is set.
    void AddTrigger(const std::string& trigger, const std::string& to,
                    const std::string& from = "");
    // To `to` whenever the boolean `param` becomes `value` (from any state).
    void AddBoolTransition(const std::string& param, bool value, const std::string& to);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    void SetBool(const std::string& param, bool value);
    bool GetBool(const std::string& param) const;
    // Jumps straight to a state, restarting its clip.
    void Play(const std::string& state);

    const std::string& currentState() const { return current_; }
    float normalizedTime() const;
    float ClipLength(const std::string& state) const;
    bool HasState(const std::string& state) const { return states_.count(state) > 0; }

    // Speed multiplier; the animator runs on game time.
    float speed = 1;
    void Update() override;
    // 0 while a clip plays or a set trigger has a transition to take.
    double IdleTime() const override;
    // Advances by `dt` seconds (Update uses the frame's game time).
    void Advance(float dt);

private:
    struct TriggerTransition {
        std::string trigger, from, to;
    };
    struct BoolTransition {
        std::string param;
        bool value;
        std::string to;
    };
    void Enter(const std::string& state);
    void ApplyTransitions();
    void Pose();

    std::map<std::string, State> states_;
    std::vector<TriggerTransition> triggers_;
    std::vector<BoolTransition> boolTransitions_;
    std::set<std::string> setTriggers_;
    std::map<std::string, bool> bools_;
    std::string current_ = "Idle";
    float elapsed_ = 0;
};

}  // namespace engine
