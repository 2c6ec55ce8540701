#pragma once
// UIShowArgs<Args...>: receives the show arguments as typed parameters in
// order, through OnUIShowArgs. Arguments of the wrong number or type are
// logged and the hook is not called.

#include <any>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/Log.h"
#include "ui/stack/IUIShowArgs.h"

template <class... Args>
class UIShowArgs : public IUIShowArgs {
public:
    virtual void OnUIShowArgs(Args... args) = 0;

    void InvokeShowArgs(const UIArgs& args) final {
        if (args.size() != sizeof...(Args)) {
            engine::Log::Error("OnUIShowArgs: expected " + std::to_string(sizeof...(Args)) +
                               " arguments, got " + std::to_string(args.size()));
            return;
        }
        try {
            Call(args, std::index_sequence_for<Args...>{});
        } catch (const std::bad_any_cast&) {
            engine::Log::Error("OnUIShowArgs: an argument has the wrong type");
        }
    }

private:
    template <size_t... I>
    void Call(const UIArgs& args, std::index_sequence<I...>) {
        OnUIShowArgs(std::any_cast<std::decay_t<Args>>(args[I])...);
    }
};
