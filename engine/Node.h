#pragma once
// A node of the scene tree: a name, a parent and ordered children, an active
// flag, a transform (position, z-rotation, scale) and, optionally, a
// rectangle laid out against the parent's rectangle by anchors and a pivot.
// Components are owned by their node; children are owned by their parent.
//
// Rectangle nodes keep their anchored position (the pivot's offset from the
// anchor reference point), so they follow their anchors when the parent's
// rectangle changes; plain nodes keep their local position.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class Engine;

class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree -----------------------------------------------------------------
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // A new child, appended last (drawn on top of its siblings).
    Node* AddChild(std::string childName = "");
    // Moves this node under `newParent` (keeping its local values).
    void SetParent(Node* newParent);
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    // First descendant (depth first) with this name; "a/b" walks children.
    Node* Find(const std::string& path) const;
    bool IsDescendantOf(const Node* ancestor) const;
    // The names from the root down to this node, joined by "/".
    std::string Path() const;
    Engine& engine() const { return *engine_; }

    // Activity ---------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // Destruction was requested for the node or one of its ancestors.
    bool destroyed() const;

    // Transform --------------------------------------------------------------
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return rotation_; }  // radians about z
    void SetLocalRotation(float radians) { rotation_ = radians; }
    Vec3 LocalScale() const { return scale_; }
    void SetLocalScale(Vec3 s) { scale_ = s; }
    // Local-to-world (reference space) transform through all parents.
    Affine WorldTransform() const;
    Affine LocalTransform() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec2 WorldToLocal(Vec2 world) const { return WorldTransform().Inverse().Apply(world); }

    // Rectangle --------------------------------------------------------------
    bool hasRect() const { return hasRect_; }
    // Turns the node into a rectangle node (anchored at the centre of the
    // parent's rectangle), keeping its current local position.
    void EnsureRect();
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const { return {pos_.x, pos_.y}; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p) {
        EnsureRect();
        pivot_ = p;
    }
    void SetSizeDelta(Vec2 d) {
        EnsureRect();
        sizeDelta_ = d;
    }
    void SetAnchoredPosition(Vec2 p);
    // Sets the size keeping the current anchors (the size delta absorbs it).
    void SetSize(Vec2 size);
    Vec2 Size() const;
    // The rectangle in the node's own local space: pivot at the origin.
    RectF Rect() const;
    // Stretches over the whole parent rectangle.
    void StretchToParent();

    // Components -------------------------------------------------------------
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Expires when the node is destroyed.
    std::weak_ptr<void> LifeToken() const { return alive_; }

private:
    friend class Engine;
    Node(Engine* engine, std::string name);

    void Attach(std::unique_ptr<Component> c);
    Vec2 ParentSize() const;
    Vec2 ParentRectMin() const;
    Vec2 AnchorReference() const;
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectBehaviours(std::vector<Behaviour*>& out) const;

    Engine* engine_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool persistent_ = false;

    Vec3 pos_;  // local position, or anchored position for rectangle nodes
    float rotation_ = 0;
    Vec3 scale_{1, 1, 1};

    bool hasRect_ = false;
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};

    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace engine
