#pragma once
// IUIStackBehaviour: optional interface of components of screens on a
// UIStack: shown with the caller's arguments, closed, paused when something
// covers (cover true) or overlays (false) them, resumed when that goes away.

#include "ui/stack/UIArgs.h"

class IUIStackBehaviour {
public:
    virtual ~IUIStackBehaviour() = default;
    virtual void OnUIShow(const UIArgs& args) = 0;
    virtual void OnUIClose() = 0;
    virtual void OnUIPause(bool cover) = 0;
    virtual void OnUIResume(bool fromCover) = 0;
};
