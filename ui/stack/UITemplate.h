#pragma once
// UITemplate: an authored UI object that the pools copy. We have no prefab
// files: a template is a named builder that makes a fresh copy of the
// object's node tree under a parent and returns its root node. Templates are
// compared by address, so keep them alive as long as any pool uses them
// (UIResources keeps its templates for the process).

#include <functional>
#include <string>

namespace engine {
class Node;
}

struct UITemplate {
    std::string name;
    std::function<engine::Node*(engine::Node* parent)> build;
};
