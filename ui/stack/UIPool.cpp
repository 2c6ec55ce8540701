/*
 * Hands out and takes back UI instances using two maps: one list per template address, and the
 * owning list of each spawned instance. Spawn fills both maps, and Despawn uses the second to
 * reach the right list, so handing the same instance back twice has no effect the second time.
 */
#include "ui/stack/UIPool.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "ui/stack/IUIPoolBehaviour.h"

namespace {
std::vector<IUIPoolBehaviour*> PoolBehaviours(engine::Node* instance) {
    std::vector<IUIPoolBehaviour*> out;
    instance->GetComponentsInChildren(out, true);
    return out;
}
}  // namespace

engine::Node* UIPool::Spawn(const UITemplate* tmpl) {
    if (!tmpl) {
        engine::Log::Error("UIPool: cannot spawn a missing template");
        return nullptr;
    }
    auto& list = _templateToList[tmpl];
    if (!list) list = std::make_unique<UIPoolObjList>(tmpl);
    engine::Node* instance = list->Spawn(node());
    if (!instance) {
        engine::Log::Error("UIPool: template " + tmpl->name + " built nothing");
        return nullptr;
    }
    _insToList[instance] = list.get();
    instance->SetActive(true);
    for (auto* b : PoolBehaviours(instance))
        b->OnUISpawned();
    return instance;
}

void UIPool::Despawn(engine::Node* instance, bool destroy) {
    if (!instance) return;
    auto it = _insToList.find(instance);
    if (it == _insToList.end()) return;
    UIPoolObjList* list = it->second;
    // Erased before the hooks run, so an OnUIDespawn that despawns the same instance again returns
    // at the lookup.
    _insToList.erase(it);
    for (auto* b : PoolBehaviours(instance))
        b->OnUIDespawn();
    list->Despawn(instance, destroy);
    if (destroy) {
        engine().Destroy(instance);
    } else {
        instance->SetActive(false);
        instance->SetParent(node());
    }
}

// Neither mode calls OnUIDespawn. With `destroyAll` false the nodes stay where they are, but the
// pool no longer owns them and a later Despawn ignores them.
void UIPool::Clean(bool destroyAll) {
    if (destroyAll)
        for (auto& [tmpl, list] : _templateToList)
            for (engine::Node* n : list->All())
                if (!n->destroyed()) engine().Destroy(n);
    _templateToList.clear();
    _insToList.clear();
}

const UIPoolObjList* UIPool::ListOf(const UITemplate* tmpl) const {
    auto it = _templateToList.find(tmpl);
    return it == _templateToList.end() ? nullptr : it->second.get();
}
