#pragma once
// UIPoolObjList: the instances of one template, in use (`_spawned`) and idle
// (`_despawned`, oldest first). An idle instance destroyed by other code is
// skipped with a logged error when the list next spawns.

#include <memory>
#include <vector>

#include "ui/stack/UITemplate.h"

namespace engine {
class Node;
}

class UIPoolObjList {
public:
    explicit UIPoolObjList(const UITemplate* tmpl) : template_(tmpl) {}

    // An idle instance (oldest first) or a new copy under `parent`; null when
    // the template cannot build one.
    engine::Node* Spawn(engine::Node* parent);
    // Leaves the in-use list; unless `destroy`, joins the idle list.
    void Despawn(engine::Node* instance, bool destroy);

    const UITemplate* Template() const { return template_; }
    size_t SpawnedCount() const { return _spawned.size(); }
    size_t IdleCount() const { return _despawned.size(); }
    // Every instance, in use or idle, that still exists.
    std::vector<engine::Node*> All() const;

private:
    // An instance with its life token: it may be destroyed by other code.
    struct Held {
        engine::Node* node;
        std::weak_ptr<void> alive;
    };

    const UITemplate* template_;
    std::vector<Held> _spawned;
    std::vector<Held> _despawned;
};
