#pragma once
// IUIShowArgs: the optional typed show hook. After OnUIShow(args) the stack
// hands the same values to components implementing this interface; derive
// from UIShowArgs<Args...> to receive them as typed parameters.

#include "ui/stack/UIArgs.h"

class IUIShowArgs {
public:
    virtual ~IUIShowArgs() = default;
    virtual void InvokeShowArgs(const UIArgs& args) = 0;
};
