#pragma once
// IUIPoolBehaviour: optional interface of components of pooled UI objects,
// told when their object leaves and re-enters the pool.

class IUIPoolBehaviour {
public:
    virtual ~IUIPoolBehaviour() = default;
    virtual void OnUISpawned() = 0;
    virtual void OnUIDespawn() = 0;
};
