#pragma once
// A component with lifecycle hooks, called by the engine on the main thread:
//   Awake     once, when the node is first active in the hierarchy
//   OnEnable  each time it becomes active and enabled
//   Start     once, before its first Update
//   Update    every frame while active and enabled, in creation order
//   OnDisable each time it stops being active and enabled
//   OnDestroy once, when it or its node is destroyed (end of frame)
//   OnApplicationPause(bool) / OnApplicationQuit for the app's lifecycle.

#include <cstddef>
#include <cstdint>

#include "engine/Component.h"

namespace engine {

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Active in the hierarchy and enabled: the state in which it updates.
    bool isActiveAndEnabled() const;
    uint64_t creationIndex() const { return creationIndex_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Real seconds this behaviour's Update can go without changing what is
    // on screen (infinity: until something else changes; 0: it changes
    // things every frame, as a running animation does). A behaviour whose
    // Update moves things on its own clock says so here, so the window
    // loop does not sleep through it.
    virtual double IdleTime() const;

private:
    friend class Node;
    friend class Engine;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered, OnDisable pending
    bool destroyed_ = false;
    uint64_t creationIndex_ = 0;
    size_t slot_ = 0;  // position in the engine's update list
};

}  // namespace engine
