/*
 * Maintains the scene tree and works out where each node lies. Parents own their children, while
 * world transforms, sizes and paths are computed on each call by walking up through the parents,
 * so a move leaves no cached geometry to refresh. Activity is stored instead: activeInHierarchy_
 * is updated over a whole subtree before the engine is told to activate or deactivate it. For
 * rectangle nodes pos_ is an offset from an anchor reference point, and the position methods
 * convert through AnchorReference.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FrameGuard.h"

namespace engine {

Node::Node(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Node::~Node() = default;

Engine& Component::engine() const {
    return node_->engine();
}

Node* Node::AddChild(std::string childName) {
    // std::make_unique can't reach the private constructor, hence the plain new.
    auto child = std::unique_ptr<Node>(new Node(engine_, std::move(childName)));
    child->parent_ = this;
    // A new node has activeSelf_ set, so its state in the tree is simply the parent's.
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return children_.back().get();
}

void Node::SetParent(Node* newParent) {
    // Moving a node under itself or a descendant would detach the branch from the tree as a cycle
    // that owns itself.
    if (!newParent || newParent == parent_ || newParent == this || newParent->IsDescendantOf(this))
        return;
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& c) { return c.get() == this; });
        if (it == sib.end()) return;
        // Ownership is taken out before the erase; erasing first would destroy this node.
        self = std::move(*it);
        sib.erase(it);
    } else {
        return;  // roots are owned by the engine and stay roots
    }
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    bool nowActive = newParent->activeInHierarchy_ && activeSelf_;
    // The engine hears only of a real change: a move between two active parents makes neither
    // call.
    if (nowActive != activeInHierarchy_) {
        UpdateActiveInHierarchy(newParent->activeInHierarchy_);
        if (nowActive)
            engine_->Activate(this);
        else
            engine_->Deactivate(this);
    }
}

size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    size_t from = SiblingIndex();
    // The index is the final position, counted after removal: in A B C D, moving A to 2 leaves B C
    // D and then gives B C A D. Larger values are clamped to the last place.
    index = std::min(index, sib.size() - 1);
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(from));
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size() - 1);
}

Node* Node::Find(const std::string& path) const {
    // With a slash, each part must name a direct child of the node found so far. The first match
    // is taken without backtracking, so a later sibling of the same name is not tried.
    if (path.find('/') != std::string::npos) {
        const Node* cur = this;
        size_t start = 0;
        while (cur && start <= path.size()) {
            size_t end = path.find('/', start);
            std::string part = path.substr(start, end == std::string::npos ? end : end - start);
            const Node* next = nullptr;
            for (auto& c : cur->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
            cur = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return const_cast<Node*>(cur);
    }
    // Without a slash the whole subtree is searched, and a child's descendants come before its
    // next sibling.
    for (auto& c : children_) {
        if (c->name_ == path) return c.get();
        if (Node* n = c->Find(path)) return n;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool now = parentActive && on;
    // Under an inactive parent only activeSelf_ changes; it counts once the parent becomes active.
    if (now == activeInHierarchy_) return;
    UpdateActiveInHierarchy(parentActive);
    if (now)
        engine_->Activate(this);
    else
        engine_->Deactivate(this);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_)
        c->UpdateActiveInHierarchy(activeInHierarchy_);
}

bool Node::destroyed() const {
    // Walking up lets a request on one ancestor count for its whole subtree without copying flags
    // down.
    for (const Node* n = this; n; n = n->parent_)
        if (n->destroyRequested_) return true;
    return false;
}

// Transform ------------------------------------------------------------------

Vec2 Node::ParentSize() const {
    return parent_ && parent_->hasRect_ ? parent_->Size() : Vec2{0, 0};
}

Vec2 Node::ParentRectMin() const {
    if (!parent_ || !parent_->hasRect_) return {0, 0};
    Vec2 ps = parent_->Size();
    return {-parent_->pivot_.x * ps.x, -parent_->pivot_.y * ps.y};
}

Vec2 Node::AnchorReference() const {
    Vec2 ps = ParentSize();
    Vec2 mn = ParentRectMin();
    // The pivot picks a point between the two anchors. A parent 200 wide with pivot 0.5 starts at
    // x -100; with anchors 0 and 1 and an own pivot of 0.25, the reference is -100 + 200 * 0.25 =
    // -50.
    return {mn.x + ps.x * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
            mn.y + ps.y * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

Vec3 Node::LocalPosition() const {
    if (!hasRect_) return pos_;
    Vec2 ref = AnchorReference();
    return {ref.x + pos_.x, ref.y + pos_.y, pos_.z};
}

void Node::SetLocalPosition(Vec3 p) {
    if (!hasRect_) {
        pos_ = p;
        return;
    }
    Vec2 ref = AnchorReference();
    pos_ = {p.x - ref.x, p.y - ref.y, p.z};
}

Affine Node::LocalTransform() const {
    Vec3 p = LocalPosition();
    return Affine::TRS({p.x, p.y}, rotation_, {scale_.x, scale_.y});
}

Affine Node::WorldTransform() const {
    return parent_ ? parent_->WorldTransform() * LocalTransform() : LocalTransform();
}

Vec3 Node::WorldPosition() const {
    Vec3 p = LocalPosition();
    if (!parent_) return p;
    Vec2 w = parent_->WorldTransform().Apply({p.x, p.y});
    // The 2D transform leaves z alone, so z is the local value and takes nothing from the parents.
    return {w.x, w.y, p.z};
}

void Node::SetWorldPosition(Vec3 p) {
    if (!parent_) return SetLocalPosition(p);
    Vec2 l = parent_->WorldTransform().Inverse().Apply({p.x, p.y});
    SetLocalPosition({l.x, l.y, p.z});
}

// Rectangle ------------------------------------------------------------------

void Node::EnsureRect() {
    if (hasRect_) return;
    Vec3 lp = pos_;
    // Must be set before SetLocalPosition, which otherwise would store the point unchanged instead
    // of subtracting the anchor reference.
    hasRect_ = true;
    SetLocalPosition(lp);
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    EnsureRect();
    anchorMin_ = min;
    anchorMax_ = max;
}

void Node::SetAnchoredPosition(Vec2 p) {
    EnsureRect();
    pos_.x = p.x;
    pos_.y = p.y;
}

Vec2 Node::Size() const {
    if (!hasRect_) return {0, 0};
    Vec2 ps = ParentSize();
    // Anchors that are apart take a share of the parent: 200 wide with anchors 0.25 and 0.75 and a
    // delta of 10 gives 100 + 10 = 110. Equal anchors leave the delta as the size.
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void Node::SetSize(Vec2 size) {
    EnsureRect();
    Vec2 ps = ParentSize();
    sizeDelta_ = {size.x - ps.x * (anchorMax_.x - anchorMin_.x),
                  size.y - ps.y * (anchorMax_.y - anchorMin_.y)};
}

RectF Node::Rect() const {
    Vec2 s = Size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void Node::StretchToParent() {
    EnsureRect();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    pos_.x = pos_.y = 0;
}

std::string Node::Path() const {
    std::string path = name_;
    for (const Node* n = parent_; n; n = n->parent_)
        path = n->name_ + "/" + path;
    return path;
}

// Components -----------------------------------------------------------------

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before Awake runs, because Component::engine() goes through node_.
    raw->node_ = this;
    components_.push_back(std::move(c));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        engine_->RegisterBehaviour(b);
        if (activeInHierarchy_) {
            b->awoken_ = true;
            Guarded(b, "Awake", [b] { b->Awake(); });
            // Checked again because Awake may have disabled or destroyed the behaviour or
            // deactivated the node.
            if (b->enabled_ && !b->destroyed_ && activeInHierarchy_) engine_->EnableBehaviour(b);
        }
    }
}

void Node::CollectBehaviours(std::vector<Behaviour*>& out) const {
    // Appends to `out` without clearing it, inactive nodes included, with a node's own behaviours
    // ahead of its children's.
    for (auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    for (auto& ch : children_)
        ch->CollectBehaviours(out);
}

}  // namespace engine
