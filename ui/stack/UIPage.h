#pragma once
// UIPage: one page of a UIStack, its groups in the order they were added.

#include <list>
#include <memory>

#include "ui/stack/UIGroup.h"

struct UIPage {
    std::list<std::unique_ptr<UIGroup>> Groups;
};
