#pragma once
// Base of everything attached to a Node: behaviours with lifecycle hooks and
// the passive drawing parts (shapes, texts, images, alpha groups, canvases).

#include <memory>

namespace engine {

class Node;
class Engine;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* node() const { return node_; }
    Engine& engine() const;
    // Expires when the component is destroyed; delayed work holds a weak copy.
    std::weak_ptr<void> LifeToken() const { return alive_; }

protected:
    Component() = default;

private:
    friend class Node;
    Node* node_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace engine
