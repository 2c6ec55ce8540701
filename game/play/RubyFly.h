#pragma once
// One star of the bonus claim's burst. It flies along its path (started by
// the claim); on arrival it shrinks away in 0.15 s and is removed 0.2 s
// after arriving.

#include "engine/Behaviour.h"

class RubyFly : public engine::Behaviour {
public:
    static constexpr double kShrinkSeconds = 0.15;
    static constexpr double kRemoveAfter = 0.2;

    void OnMoveComplete();
};
