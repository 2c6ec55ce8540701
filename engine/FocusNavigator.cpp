/*
 * Turns the frame's keys into focus moves, activations and back presses, and keeps a mark on the
 * focused node. Nothing about reachability is cached: Collect rebuilds the list of targets from
 * the scene whenever focus is asked for, and Focused, Focus and Neighbour work on that fresh list.
 * Remember records each focus with a life token, so Pick can fall back to an earlier target.
 * Process handles keys and sets whether the mark shows; LateUpdate then places it, once nodes have
 * moved.
 */
#include "engine/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Focusable.h"
#include "engine/Graphic.h"
#include "engine/Node.h"
#include "engine/PointerHandler.h"
#include "engine/SceneRenderer.h"
#include "engine/Shape.h"

namespace engine {
namespace {

// The most focus entries kept; Remember drops the oldest beyond it.
constexpr size_t kHistory = 24;
// Above every canvas of the screens, the dialogs and the device's cards.
constexpr int kMarkOrder = 10000;
constexpr Color kMarkOuter{1, 1, 1, 1};
constexpr Color kMarkInner = Color::Hex(0x1B2438);

Button* ButtonOf(const Node* n) {
    Button* b = n->GetComponent<Button>();
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}

Focusable* FocusableOf(const Node* n) {
    Focusable* f = n->GetComponent<Focusable>();
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

// The first pointer handler from `n` up, as the event system finds it.
PointerHandler* HandlerFrom(Node* n) {
    for (; n; n = n->parent())
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (h && (!b || b->isActiveAndEnabled())) return h;
        }
    return nullptr;
}

// The same test as EventSystem::Raycast, but on a list the caller has already built, so checking
// many targets costs one scene collection.
Node* HitIn(const std::vector<DrawItem>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || it->blocked || !it->interactable) continue;
        Vec2 local = it->world.Inverse().Apply(p);
        if (it->graphic->node()->Rect().Contains(local)) return it->graphic->node();
    }
    return nullptr;
}

// Unit vector of the move with y up. A key other than Up, Down or Left counts as Right.
Vec2 Along(Key k) {
    switch (k) {
        case Key::Up: return {0, 1};
        case Key::Down: return {0, -1};
        case Key::Left: return {-1, 0};
        default: return {1, 0};
    }
}

}  // namespace

FocusNavigator::~FocusNavigator() = default;

// Gives the upright box around the node's transformed corners, so a 100 by 100 square turned by 45
// degrees yields about 141 by 141. A Focusable size with either side above zero replaces the
// node's rectangle and is centred on the local origin.
RectF FocusNavigator::BoxOf(const Node* node) {
    RectF local = node->Rect();
    if (auto* f = node->GetComponent<Focusable>(); f && (f->size.x > 0 || f->size.y > 0))
        local = {-f->size.x / 2, -f->size.y / 2, f->size.x, f->size.y};
    const Affine w = node->WorldTransform();
    const Vec2 corners[] = {{local.x, local.y},
                            {local.xMax(), local.y},
                            {local.x, local.yMax()},
                            {local.xMax(), local.yMax()}};
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (Vec2 c : corners) {
        Vec2 p = w.Apply(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Gathers the candidates first, so a scene without any skips building the draw list. A candidate
// stays when its box centre is on the screen and the top hit there leads back to it.
std::vector<FocusNavigator::Target> FocusNavigator::Collect() {
    std::vector<Node*> candidates;
    engine_.ForEachNode([&](Node& n) {
        if (&n == mark_ || n.destroyed()) return;
        if (ButtonOf(&n) || (FocusableOf(&n) && FocusableOf(&n)->onActivate))
            candidates.push_back(&n);
    });
    std::vector<Target> out;
    if (candidates.empty()) return out;
    std::vector<DrawItem> items;
    SceneRenderer::Collect(engine_, items);
    const Vec2 screen = engine_.screenSize();
    for (Node* n : candidates) {
        if (mark_ && (n == mark_ || n->IsDescendantOf(mark_))) continue;
        RectF box = BoxOf(n);
        Vec2 c = box.Center();
        if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) continue;
        Node* hit = HitIn(items, c);
        if (!hit) continue;
        bool reachable;
        if (Button* b = ButtonOf(n)) {
            // A hit on a child counts, since the climb from it ends at this button. Another
            // handler found first, such as a dialog's, makes the button unreachable.
            reachable = HandlerFrom(hit) == static_cast<PointerHandler*>(b);
        } else {
            Focusable* f = FocusableOf(n);
            Node* area = f->hitArea ? f->hitArea : n;
            reachable = hit == area || hit->IsDescendantOf(area);
        }
        if (reachable) out.push_back({n, box});
    }
    return out;
}

std::vector<Node*> FocusNavigator::Targets() {
    std::vector<Node*> out;
    for (auto& t : Collect())
        out.push_back(t.node);
    return out;
}

// Chooses a fallback in three passes: latest in history, preferred, then largest box. The token is
// tested before the address because a new node may occupy a destroyed one's memory.
Node* FocusNavigator::Pick(const std::vector<Target>& targets) {
    auto find = [&](Node* n) {
        return std::find_if(targets.begin(), targets.end(),
                            [n](const Target& t) { return t.node == n; }) != targets.end();
    };
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (!it->second.expired() && find(it->first)) return it->first;
    for (auto& t : targets)
        if (auto* f = FocusableOf(t.node); f && f->preferred) return t.node;
    Node* best = nullptr;
    // Starts below zero so that a target with an empty box can still win; equal areas keep the
    // earlier one.
    float area = -1;
    for (auto& t : targets)
        if (t.box.w * t.box.h > area) {
            area = t.box.w * t.box.h;
            best = t.node;
        }
    return best;
}

// Erasing the old entry first keeps each node in the history once, at its latest place. Null
// clears the focus but leaves the history.
void FocusNavigator::Remember(Node* node) {
    focused_ = node;
    focusedAlive_ = node ? node->LifeToken() : std::weak_ptr<void>();
    if (!node) return;
    history_.erase(
        std::remove_if(history_.begin(), history_.end(),
                       [node](auto& h) { return h.first == node || h.second.expired(); }),
        history_.end());
    history_.push_back({node, node->LifeToken()});
    if (history_.size() > kHistory) history_.erase(history_.begin());
}

// More than a getter: when the focused node is gone or covered, the fallback becomes the new focus
// and enters the history. With no targets it returns null and leaves the stored focus, which is
// valid again if its node becomes reachable.
Node* FocusNavigator::Focused() {
    std::vector<Target> targets = Collect();
    if (focused_ && !focusedAlive_.expired())
        for (auto& t : targets)
            if (t.node == focused_) return focused_;
    Node* n = Pick(targets);
    if (n) Remember(n);
    return n;
}

bool FocusNavigator::Focus(Node* node) {
    for (auto& t : Collect())
        if (t.node == node) {
            Remember(node);
            return true;
        }
    return false;
}

// Sorts the other targets into in beam, diagonal and behind, keeps the best of each and chooses
// among them at the end. Moving right from a 100 by 100 box at (0, 0), the band is 50. A box of
// that size at (300, 80) is in the beam, as 80 < 50 + 50, with key 200 + 8 = 208. One at (150,
// -120) is diagonal with score 150 + 2 * 95 = 340. The first wins, as sideways moves prefer the
// beam.
Node* FocusNavigator::Neighbour(Node* from, Key direction) {
    std::vector<Target> targets = Collect();
    const Target* self = nullptr;
    for (auto& t : targets)
        if (t.node == from) self = &t;
    if (!self) return nullptr;
    const Vec2 d = Along(direction);
    const Vec2 perpAxis{-d.y, d.x};
    const Vec2 c0 = self->box.Center();
    // Half the focused box across the move: targets within it are in line.
    const float band =
        std::fabs(perpAxis.x) * self->box.w / 2 + std::fabs(perpAxis.y) * self->box.h / 2;
    // Targets sharing a hit area (the letters of a wheel) keep to one
    // another: one of them ahead counts as nearer than it is.
    auto groupOf = [](Node* n) -> Node* {
        Focusable* f = FocusableOf(n);
        return f && !ButtonOf(n) ? f->hitArea : nullptr;
    };
    Node* group = groupOf(from);
    // Targets whose box overlaps the focused one across the move are in its
    // beam. A sideways move keeps to its row: the best target in the beam
    // wins over any diagonal one, however near (a top bar's buttons lead
    // to one another, not down to a large button below them). Up and down,
    // the beam's best wins unless a diagonal target ends before the beam's
    // begins (a list's card below a top bar button beats the page buttons
    // at the bottom of the screen).
    const bool sideways = direction == Key::Left || direction == Key::Right;
    auto halfAlong = [&](const RectF& b) {
        return std::fabs(d.x) * b.w / 2 + std::fabs(d.y) * b.h / 2;
    };
    // The focused box's leading edge along the move; the edge distances below are measured from
    // it.
    const float lead = c0.x * d.x + c0.y * d.y + halfAlong(self->box);
    Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    float bestFarEdge = 0;
    Node* inBeam = nullptr;
    float inBeamScore = std::numeric_limits<float>::max();
    float inBeamNearEdge = 0;
    Node* wrap = nullptr;
    float wrapScore = std::numeric_limits<float>::max();
    for (auto& t : targets) {
        if (t.node == from) continue;
        const Vec2 off = t.box.Center() - c0;
        const float along = off.x * d.x + off.y * d.y;
        const float across = std::fabs(off.x * perpAxis.x + off.y * perpAxis.y);
        // The cone widens with distance: with a band of 50, a target 40 ahead may lie up to 150
        // across. One ahead but outside the cone is ignored, not treated as behind.
        if (along > 1 && across <= 2.5f * along + band) {
            // Ahead: the nearest, a sideways offset counting double.
            float score = along + 2 * std::max(0.f, across - band / 2);
            if (group && groupOf(t.node) == group) score *= 0.5f;
            const float centre = t.box.Center().x * d.x + t.box.Center().y * d.y;
            const float halfAcross =
                std::fabs(perpAxis.x) * t.box.w / 2 + std::fabs(perpAxis.y) * t.box.h / 2;
            // (Round a wheel the letters keep to the plain score.)
            if (!group && across < band + halfAcross) {
                // In the beam: the nearest edge first, the offset across
                // only settling near ties.
                const float nearEdge = centre - halfAlong(t.box) - lead;
                // Boxes that already overlap along the move count as distance 0, leaving the
                // offset across to decide.
                const float key = std::max(0.f, nearEdge) + 0.1f * across;
                if (key < inBeamScore) {
                    inBeamScore = key;
                    inBeam = t.node;
                    inBeamNearEdge = nearEdge;
                }
            } else if (score < bestScore) {
                bestScore = score;
                best = t.node;
                bestFarEdge = centre + halfAlong(t.box) - lead;
            }
        } else if (along < -1) {
            // Behind: a wrap goes to the far end of the same row or column.
            const float score = (across <= band ? 0 : across) * 1000 + along;
            if (score < wrapScore) {
                wrapScore = score;
                wrap = t.node;
            }
        }
    }
    // For Up and Down, a beam target starting at 600 loses to a diagonal one ending at 200. The
    // wrap is used only when neither kind was found ahead.
    if (inBeam && (!best || sideways || inBeamNearEdge < bestFarEdge)) return inBeam;
    return best ? best : wrap;
}

void FocusNavigator::Move(Key direction) {
    Node* from = Focused();
    if (!from) return;
    if (Node* to = Neighbour(from, direction)) Remember(to);
}

// Does not check that the node is reachable; Process passes the result of Focused(), which is. A
// Button takes precedence over a Focusable on the same node.
void FocusNavigator::Activate(Node* node) {
    if (!node) return;
    if (Button* b = ButtonOf(node)) {
        b->Click();
        return;
    }
    if (Focusable* f = FocusableOf(node); f && f->onActivate) {
        // Runs a copy, because the callback may replace onActivate or destroy the Focusable while
        // it runs.
        auto fn = f->onActivate;
        fn();
    }
}

// Removing first keeps a sink from being listed twice and moves a re-added one to the top. Only
// the pointer is stored, so a sink must be removed before it is destroyed.
void FocusNavigator::AddSink(KeySink* sink) {
    RemoveSink(sink);
    sinks_.push_back(sink);
}

void FocusNavigator::RemoveSink(KeySink* sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

// Hiding acts at once; showing only sets the flag, and LateUpdate places the mark.
void FocusNavigator::ShowMark(bool on) {
    markShown_ = on;
    if (!on && mark_ && !markAlive_.expired()) mark_->SetActive(false);
}

// Pointer presses are read before the keys, so an arrow key in the same frame as a press finds the
// mark hidden and only reveals it.
void FocusNavigator::Process(Input& input) {
    for (const PointerEvent& e : input.Events())
        if (e.phase == PointerPhase::Down) ShowMark(false);
    for (const KeyEvent& k : input.Keys()) {
        bool taken = false;
        // A sink may remove itself (or another) while answering.
        std::vector<KeySink*> sinks = sinks_;
        for (auto it = sinks.rbegin(); it != sinks.rend() && !taken; ++it)
            if (std::find(sinks_.begin(), sinks_.end(), *it) != sinks_.end())
                taken = (*it)->OnKey(k);
        if (taken) continue;
        switch (k.key) {
            case Key::Up:
            case Key::Down:
            case Key::Left:
            case Key::Right:
                // The first key after the pointer only shows where focus is.
                if (markShown_)
                    Move(k.key);
                else
                    Focused();
                ShowMark(true);
                break;
            case Key::Ok:
            case Key::Enter:
                // Unlike the arrows, OK acts even when the mark was hidden.
                ShowMark(true);
                Activate(Focused());
                break;
            case Key::Back:
            case Key::Escape:
            case Key::Backspace: input.PressBack(); break;
            default: break;
        }
    }
}

// Builds the mark on first use, and again if its node was destroyed. A null node hides it.
void FocusNavigator::Place(Node* node) {
    if (!mark_ || markAlive_.expired()) {
        mark_ = engine_.CreateNode("FocusMark", engine_.persistentRoot());
        markAlive_ = mark_->LifeToken();
        engine_.DontDestroyOnLoad(mark_);
        mark_->AddComponent<Canvas>()->sortingOrder = kMarkOrder;
        // Anchored at the origin corner and pivoted at its middle, the mark can take the box
        // centre directly as its position.
        mark_->SetAnchors({0, 0}, {0, 0});
        mark_->SetPivot({0.5f, 0.5f});
        Node* outer = mark_->AddChild("Outer");
        outer->StretchToParent();
        outer_ = outer->AddComponent<Shape>();
        outer_->color = kMarkOuter;
        outer_->outline = kOuterRing;
        Node* inner = mark_->AddChild("Inner");
        inner->StretchToParent();
        // Insets the inner ring by the outer ring's width of 9 on each side, 18 in all.
        inner->SetSizeDelta({-2 * kOuterRing, -2 * kOuterRing});
        inner_ = inner->AddComponent<Shape>();
        inner_->color = kMarkInner;
        inner_->outline = kInnerRing;
    }
    if (!node) {
        mark_->SetActive(false);
        return;
    }
    RectF box = BoxOf(node);
    // 12 + 9 = 21 on each side, so a 100 by 60 box gets a 142 by 102 mark.
    const float pad = kMarkPadding + kOuterRing;
    Vec2 size{box.w + 2 * pad, box.h + 2 * pad};
    mark_->SetSize(size);
    mark_->SetAnchoredPosition(box.Center());
    // Round targets get a round mark, others a rounded box.
    const float r = std::min(size.x, size.y) / 2;
    // Nearly square counts as round: 100 by 95 does, as 5 < 8, but 100 by 90 does not and gets the
    // corner radius limit of 40.
    const bool round = std::fabs(box.w - box.h) < 0.08f * std::max(box.w, box.h);
    outer_->radius = round ? r : std::min(r, 40.f);
    // Less by the ring's width, so both rings' corners share a centre: 40 outside gives 31 inside.
    inner_->radius = std::max(0.f, outer_->radius - kOuterRing);
    mark_->SetActive(true);
}

// Asks for the focus again each frame, so the mark follows a moving target and leaves a covered
// one. With no target it hides, but markShown_ stays set and it returns with the next target.
void FocusNavigator::LateUpdate() {
    if (!markShown_) return;
    Place(Focused());
}

}  // namespace engine
