#pragma once
// UIModT<T>: a UIMod with one instance published as the class-wide `Ins`,
// set when the component is made and cleared when it goes away (if it still
// points to it). The app's stacks derive from it: UI::ModTip for tips.

#include "engine/Context.h"
#include "ui/stack/UIMod.h"

template <class T>
class UIModT : public UIMod {
public:
    static constexpr engine::InstancePtr<T> Ins{};

    void Awake() override {
        Ins = static_cast<T*>(this);
        UIMod::Awake();
    }
    void OnDestroy() override {
        if (Ins == static_cast<T*>(this)) Ins = nullptr;
    }
};
