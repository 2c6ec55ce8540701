/*
 * Starts the shrink and the removal timer together, so the node outlives its tween by 0.05 s.
 */
#include "game/play/RubyFly.h"

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "services/utils/Timer.h"

void RubyFly::OnMoveComplete() {
    engine().scheduler().Run(engine::Tween::Scale(node(), {0, 0, 1}, kShrinkSeconds), this);
    Timer::Schedule(this, kRemoveAfter, [this] { engine().Destroy(node()); });
}
