#include "ui/stack/UIResources.h"

#include "engine/Context.h"

#include <utility>

std::map<std::string, std::unique_ptr<UITemplate>>& UIResources::Table() {
    struct Templates {
        std::map<std::string, std::unique_ptr<UITemplate>> table;
    };
    return engine::Context::Current().Get<Templates>().table;
}

const UITemplate* UIResources::Register(const std::string& path, Builder build) {
    auto& slot = Table()[path];
    if (!slot) slot = std::make_unique<UITemplate>();
    // The file name of the path names the copies, as a prefab would.
    auto slash = path.find_last_of('/');
    slot->name = slash == std::string::npos ? path : path.substr(slash + 1);
    slot->build = std::move(build);
    return slot.get();
}

const UITemplate* UIResources::RegisterDefault(const std::string& path, Builder build) {
    if (const UITemplate* t = Load(path); t && t->build) return t;
    return Register(path, std::move(build));
}

const UITemplate* UIResources::Load(const std::string& path) {
    auto it = Table().find(path);
    return it == Table().end() || !it->second->build ? nullptr : it->second.get();
}

void UIResources::Unregister(const std::string& path) {
    // The template object stays (pools may still key on it) but no longer loads.
    auto it = Table().find(path);
    if (it != Table().end()) it->second->build = nullptr;
}
