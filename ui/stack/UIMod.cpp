#include "ui/stack/UIMod.h"

#include "ui/stack/UIResources.h"

const UITemplate* UIMod::GetPrefab(const std::string& name) const {
    return UIResources::Load(name);
}

std::vector<const UITemplate*> UIMod::Prefabs(const std::vector<std::string>& names) const {
    std::vector<const UITemplate*> out;
    for (const auto& n : names)
        out.push_back(GetPrefab(n));
    return out;
}

UIGroup* UIMod::Cover(const std::vector<std::string>& names, bool destroyBefore,
                      const UIArgs& args) {
    return UIStack::Cover(Prefabs(names), destroyBefore, args);
}

UIGroup* UIMod::Overlay(const std::vector<std::string>& names, const UIArgs& args) {
    return UIStack::Overlay(Prefabs(names), args);
}
