#pragma once
// UIBehaviour: base of screen components on a UIStack; implements both the
// pool and the stack interfaces with empty operations to override.

#include "engine/Behaviour.h"
#include "ui/stack/IUIPoolBehaviour.h"
#include "ui/stack/IUIStackBehaviour.h"

class UIBehaviour : public engine::Behaviour, public IUIPoolBehaviour, public IUIStackBehaviour {
public:
    void OnUISpawned() override {}
    void OnUIDespawn() override {}
    void OnUIShow(const UIArgs& /*args*/) override {}
    void OnUIClose() override {}
    void OnUIPause(bool /*cover*/) override {}
    void OnUIResume(bool /*fromCover*/) override {}
};
