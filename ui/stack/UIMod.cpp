#include "ui/stack/UIMod.h"

#include "ui/lang/Texts.h"
#include "ui/stack/UIResources.h"

const UITemplate* UIMod::GetPrefab(const std::string& name) const {
    // The language's own template first ("zh/UI/CommonTip"), else the
    // shared one: most templates take their texts from Texts and exist once.
    const std::string prefix = Texts::PathPrefix();
    if (!prefix.empty())
        if (const UITemplate* own = UIResources::Load(prefix + name)) return own;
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
