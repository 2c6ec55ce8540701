#pragma once
// UIMod: a UIStack whose templates are named by UI resource path
// ("UI/CommonTip"). A path that is not registered gives no template; spawning
// it logs the failure and yields no object. `Current` is a free slot for the
// name of the current screen. The template forms of Cover and Overlay stay
// reachable through UIStack (a braced list of paths would be ambiguous).

#include <string>
#include <vector>

#include "ui/stack/UIStack.h"

class UIMod : public UIStack {
public:
    std::string Current;

    // The template at `name` under the current language's folder
    // (Texts::PathPrefix, empty for English), else the one at `name`.
    const UITemplate* GetPrefab(const std::string& name) const;

    using UIPool::Spawn;
    engine::Node* Spawn(const std::string& name) { return UIPool::Spawn(GetPrefab(name)); }
    UIGroup* Cover(const std::vector<std::string>& names, bool destroyBefore = false,
                   const UIArgs& args = {});
    UIGroup* Overlay(const std::vector<std::string>& names, const UIArgs& args = {});

private:
    std::vector<const UITemplate*> Prefabs(const std::vector<std::string>& names) const;
};
