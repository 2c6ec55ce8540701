#pragma once
// UIPool: a pool of UI objects keyed by template, kept under the pool's own
// node. Spawn takes an idle instance or makes a copy, activates it and tells
// its IUIPoolBehaviour components; Despawn tells them, then destroys the
// instance or deactivates it and puts it back under the pool as idle.

#include <map>
#include <memory>

#include "engine/Behaviour.h"
#include "ui/stack/UIPoolObjList.h"
#include "ui/stack/UITemplate.h"

class UIPool : public engine::Behaviour {
public:
    // An active instance of `tmpl` under the pool's node, or null (logged)
    // when there is no template or it builds nothing.
    engine::Node* Spawn(const UITemplate* tmpl);
    // Ignores null and instances this pool does not own.
    void Despawn(engine::Node* instance, bool destroy = false);
    // Forgets every list; with `destroyAll` destroys every instance first.
    void Clean(bool destroyAll);

    // Whether `instance` is a spawned instance of this pool.
    bool Owns(engine::Node* instance) const { return _insToList.count(instance) != 0; }
    // The list of `tmpl`, or null when the pool has not seen it.
    const UIPoolObjList* ListOf(const UITemplate* tmpl) const;

private:
    std::map<const UITemplate*, std::unique_ptr<UIPoolObjList>> _templateToList;
    std::map<engine::Node*, UIPoolObjList*> _insToList;
};
