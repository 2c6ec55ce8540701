#pragma once
// Base of everything attached to a Node: behaviours with lifecycle hooks and
// the passive drawing parts (shapes, texts, images, alpha groups, canvases).

#include <memory>
#include <string_view>

namespace engine {

class Node;
class Engine;
class Component;

bool NoteFailure(const Component* owner, std::string_view what, std::string_view message) noexcept;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* node() const { return node_; }
    Engine& engine() const;
    // Expires when the component is destroyed; delayed work holds a weak copy.
    std::weak_ptr<void> LifeToken() const { return alive_; }
    // Code of this component threw twice (see FrameGuard.h): the engine
    // no longer runs, draws or dispatches to it.
    bool failed() const { return failures_ >= 2; }

protected:
    Component() = default;

private:
    friend class Node;
    friend bool NoteFailure(const Component* owner, std::string_view what,
                            std::string_view message) noexcept;
    Node* node_ = nullptr;
    mutable int failures_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace engine
