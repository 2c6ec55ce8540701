#pragma once
// SingleUiBehaviour<T>: a screen of which one is shown at a time. `Ins` is
// set when it is shown (before the base operation) and cleared when it is
// closed (after it) if it still points to this component. A component
// destroyed while shown clears it too, so `Ins` never dangles.

#include "engine/Context.h"
#include "ui/stack/UIBehaviour.h"

template <class T>
class SingleUiBehaviour : public UIBehaviour {
public:
    static constexpr engine::InstancePtr<T> Ins{};

    void OnUIShow(const UIArgs& args) override {
        Ins = static_cast<T*>(this);
        UIBehaviour::OnUIShow(args);
    }
    void OnUIClose() override {
        UIBehaviour::OnUIClose();
        if (Ins == static_cast<T*>(this)) Ins = nullptr;
    }
    void OnDestroy() override {
        if (Ins == static_cast<T*>(this)) Ins = nullptr;
    }
};
