#pragma once
// UIResources: the UI resources by path ("UI/CommonTip", "UI/QRCodeDialog").
// Each path names a registered template; the registry keeps them for the
// life of the game context (engine::Context) so the pools can key their
// lists by template address.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/stack/UITemplate.h"

class UIResources {
public:
    UIResources() = delete;

    using Builder = std::function<engine::Node*(engine::Node* parent)>;

    // Registers (or replaces the builder of) the template at `path`. The
    // template object stays the same, so pooled copies keep their list.
    static const UITemplate* Register(const std::string& path, Builder build);
    // Registers only when nothing is registered at `path` yet; the app may
    // register its own look before the default one.
    static const UITemplate* RegisterDefault(const std::string& path, Builder build);
    // The template at `path`, or null when none is registered.
    static const UITemplate* Load(const std::string& path);
    static void Unregister(const std::string& path);

private:
    static std::map<std::string, std::unique_ptr<UITemplate>>& Table();
};
