/*
 * Moves the instances of one template between an in-use and an idle list, pairing each pointer
 * with a life token that reveals a node destroyed elsewhere. Despawn appends and Spawn takes from
 * the front, so after A and then B go idle, A is reused first.
 */
#include "ui/stack/UIPoolObjList.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

engine::Node* UIPoolObjList::Spawn(engine::Node* parent) {
    engine::Node* instance = nullptr;
    // Oldest idle instance first; ones destroyed meanwhile are skipped.
    while (!instance && !_despawned.empty()) {
        Held idle = _despawned.front();
        _despawned.erase(_despawned.begin());
        if (idle.alive.expired() || idle.node->destroyed()) {
            engine::Log::Error("生成物体:" + template_->name +
                               "时出错，回收池中的一个实例为空，你是否手动的销毁了该物体");
            continue;
        }
        instance = idle.node;
    }
    // `build` is empty after UIResources::Unregister; idle copies are still reused then, but no
    // new one is made.
    if (!instance && template_->build) instance = template_->build(parent);
    if (instance) _spawned.push_back({instance, instance->LifeToken()});
    return instance;
}

void UIPoolObjList::Despawn(engine::Node* instance, bool destroy) {
    std::erase_if(_spawned, [instance](const Held& h) { return h.node == instance; });
    if (!destroy) _despawned.push_back({instance, instance->LifeToken()});
}

std::vector<engine::Node*> UIPoolObjList::All() const {
    std::vector<engine::Node*> all;
    for (const auto* list : {&_spawned, &_despawned})
        for (const Held& h : *list)
            if (!h.alive.expired()) all.push_back(h.node);
    return all;
}
