/*
 * Lends out star icons and takes them back after their flight. Fly takes its icons up front,
 * places them at the start and runs a sequence that launches them in turn; each finished move
 * returns its icon.
 */
#include "services/stars/StarPool.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Tween.h"

engine::Node* StarPool::Take() {
    engine::Node* icon = nullptr;
    if (!idle_.empty()) {
        icon = idle_.back();
        idle_.pop_back();
    } else if (makeIcon) {
        icon = makeIcon(node());
    }
    if (icon) icon->SetActive(true);
    return icon;
}

void StarPool::Return(engine::Node* icon) {
    icon->SetActive(false);
    idle_.push_back(icon);
}

void StarPool::Fly(int count, double flightTime, engine::Vec3 start, engine::Node* target) {
    if (!target) return;
    std::vector<engine::Node*> icons;
    for (int i = 0; i < count; ++i) {
        if (engine::Node* icon = Take()) {
            icon->SetWorldPosition(start);
            icons.push_back(icon);
        }
    }
    auto seq = std::make_shared<engine::SequenceAction>();
    // The target may be destroyed between launches, so this token is checked before the pointer is
    // used; the icon then goes straight back.
    std::weak_ptr<void> targetAlive = target->LifeToken();
    for (size_t i = 0; i < icons.size(); ++i) {
        // Three icons leave at 0, 0.2 and 0.4 s.
        if (i > 0) seq->Wait(kStagger);
        engine::Node* icon = icons[i];
        seq->Call([this, icon, target, targetAlive, flightTime] {
            if (targetAlive.expired()) return Return(icon);
            // The move runs as its own action, so the sequence does not wait for it and flights
            // can overlap.
            engine().scheduler().Run(
                engine::Tween::Move(icon, target->WorldPosition(), flightTime, true)
                    ->OnComplete([this, icon] { Return(icon); }),
                this);
        });
    }
    engine().scheduler().Run(seq, this);
}
