/*
 * Walks the scene tree and then the persistent tree, sorts what it finds into back-to-front order
 * and records it into a display list, which is then replayed into a renderer. Draw does this once
 * with a list of its own. FramePainter keeps two lists, the frame painted last and the one being
 * recorded, and compares them to decide whether to replay everything, some rectangles or nothing.
 */
#include "engine/SceneRenderer.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/FrameGuard.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// The graphics under one canvas, in tree order. `seq` is the group's creation index and settles
// ties of layer and order.
struct Group {
    int layer, order;
    size_t seq;
    std::vector<DrawItem> items;
};

struct Walker {
    std::vector<Group>& groups;

    // Alpha and the two flags go down by value, so an alpha group affects its own node and
    // descendants but not its siblings. `group` is an index because push_back may move the groups
    // in memory.
    void Walk(const Node& n, const Affine& parentXf, float alpha, bool blocked, bool interactable,
              size_t group) {
        if (!n.activeInHierarchy()) return;
        Affine xf = parentXf * n.LocalTransform();
        if (auto* g = n.GetComponent<AlphaGroup>()) {
            alpha *= g->alpha;
            blocked = blocked || !g->blocksRaycasts;
            interactable = interactable && g->interactable;
        }
        // A nested canvas leaves the enclosing group: its node's own graphics and its subtree are
        // sorted by its own layer and order.
        if (auto* c = n.GetComponent<Canvas>()) {
            groups.push_back({c->sortingLayer, c->sortingOrder, groups.size(), {}});
            group = groups.size() - 1;
        }
        // A node's own graphics come before its children's, so children are drawn on top of it.
        for (auto& comp : n.components())
            if (auto* gr = dynamic_cast<const Graphic*>(comp.get());
                gr && gr->visible && !gr->failed())
                groups[group].items.push_back({gr, xf, alpha, blocked, interactable});
        for (auto& child : n.children())
            Walk(*child, xf, alpha, blocked, interactable, group);
    }
};

}  // namespace

// Appends to `out` without clearing it.
void SceneRenderer::Collect(const Engine& engine, std::vector<DrawItem>& out) {
    std::vector<Group> groups;
    groups.push_back({0, 0, 0, {}});
    Walker w{groups};
    w.Walk(*engine.root(), {}, 1, false, true, 0);
    // Persistent objects form their own default group above the scene's.
    groups.push_back({0, 0, groups.size(), {}});
    w.Walk(*engine.persistentRoot(), {}, 1, false, true, groups.size() - 1);
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    for (auto& g : groups)
        out.insert(out.end(), g.items.begin(), g.items.end());
}

Affine SceneRenderer::ReferenceToPixels(Vec2 reference, Vec2 pixels) {
    if (reference.x <= 0 || reference.y <= 0) return {};
    float s = std::min(pixels.x / reference.x, pixels.y / reference.y);
    float ox = (pixels.x - reference.x * s) / 2;
    float oy = (pixels.y - reference.y * s) / 2;
    // Example: reference 100 x 200 on 300 x 400 pixels gives s = min(3, 2) = 2, ox = 50 and oy =
    // 0. Reference (0, 0) lands at pixel (50, 400), the bottom left of the picture, and (100, 200)
    // at (250, 0), with 50 pixels left free on each side.
    return {s, 0, 0, -s, ox, oy + reference.y * s};
}

void SceneRenderer::Record(const Engine& engine, DisplayList& list, Renderer& renderer,
                           Color clear) {
    std::vector<DrawItem> items;
    Collect(engine, items);
    int w = renderer.Width(), h = renderer.Height();
    list.SetMeasurer(&renderer);
    list.BeginFrame(w, h, clear);
    Affine toPixels = ReferenceToPixels(engine.screenSize(), {float(w), float(h)});
    for (auto& it : items)
        Guarded(it.graphic, "Draw", [&] { it.graphic->Draw(list, toPixels * it.world, it.alpha); });
    list.EndFrame();
}

void SceneRenderer::Draw(const Engine& engine, Renderer& renderer, Color clear) {
    DisplayList list;
    Record(engine, list, renderer, clear);
    list.Replay(renderer);
}

FramePainter::Result FramePainter::Paint(const Engine& engine, Renderer& target, Color clear) {
    Result r;
    // Records into the list that does not describe the target's pixels, so the last painted frame
    // stays intact for the comparison.
    int next = 1 - cur_;
    SceneRenderer::Record(engine, lists_[next], target, clear);
    if (!valid_ || !options_.skipUnchanged) {
        lists_[next].Replay(target);
        r.painted = r.full = true;
    } else {
        r.rects = DisplayList::Damage(lists_[cur_], lists_[next]);
        const PixelRect frame{0, 0, lists_[next].Width(), lists_[next].Height()};
        bool whole = r.rects.size() == 1 && r.rects[0] == frame;
        if (!r.rects.empty() && (whole || !options_.partial || !target.KeepsPixels())) {
            lists_[next].Replay(target);
            r.painted = r.full = true;
            // Emptied because `full` already covers the frame; rectangles are reported just for a
            // partial repaint.
            r.rects.clear();
        } else if (!r.rects.empty()) {
            for (const PixelRect& rect : r.rects)
                lists_[next].ReplayRegion(target, rect);
            r.painted = true;
        }
    }
    // Right even when nothing was painted: without damage the new list describes the same pixels
    // as the old one.
    cur_ = next;
    valid_ = true;
    return r;
}

}  // namespace engine
