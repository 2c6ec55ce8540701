#pragma once
// Singleton<T>: base of the framework's single-instance engine components.
// `Ins` is set to the component when it is created (the newest one wins,
// there is no check for an existing one) and cleared when it is destroyed,
// but only if it still points to that component.

#include "engine/Behaviour.h"

namespace VelaPlugin {

template <class T>
class Singleton : public engine::Behaviour {
public:
    static inline T* Ins = nullptr;

    ~Singleton() override {
        if (Ins == static_cast<T*>(this)) Ins = nullptr;
    }

protected:
    Singleton() { Ins = static_cast<T*>(this); }
};

}  // namespace VelaPlugin
