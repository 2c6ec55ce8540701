#pragma once
// Singleton<T>: base of the framework's single-instance engine components.
// `Ins` is set to the component when it is created (the newest one wins,
// there is no check for an existing one) and cleared when it is destroyed,
// but only if it still points to that component. Components that override
// Awake or OnDestroy call the base version.
//
// `Ins` is set in the creation step (Awake runs when the component is
// attached), once the object is a whole T; the destructor compares the base
// address only, so no cast touches a half-built or half-destroyed object.

#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace VelaPlugin {

template <class T>
class Singleton : public engine::Behaviour {
public:
    static constexpr engine::InstancePtr<T> Ins{};

    void Awake() override {
        Ins = static_cast<T*>(this);
        current_ = this;
    }
    void OnDestroy() override { Release(); }
    ~Singleton() override { Release(); }

private:
    void Release() {
        if (current_ != this) return;
        current_ = nullptr;
        Ins = nullptr;
    }
    static constexpr engine::InstancePtr<Singleton> current_{};
};

}  // namespace VelaPlugin
