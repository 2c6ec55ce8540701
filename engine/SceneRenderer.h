#pragma once
// Turns the node tree into draw calls: collects the visible graphics in
// drawing order (canvas groups by sorting layer and order, tree order inside
// a group, the scene before the persistent objects) with their world
// transforms and alpha, and hands them to a Renderer mapped from reference
// space (y up) to pixels (y down), letterboxed when the aspect ratios differ.

#include <vector>

#include "engine/DisplayList.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class Graphic;
class Renderer;

struct DrawItem {
    const Graphic* graphic;
    Affine world;  // node-local to reference space
    float alpha;   // product of the enclosing alpha groups
    bool blocked;  // an enclosing alpha group blocks pointer hits
    bool interactable;
};

class SceneRenderer {
public:
    static void Collect(const Engine& engine, std::vector<DrawItem>& out);
    static void Draw(const Engine& engine, Renderer& renderer, Color clear);
    // Records the scene as `renderer` (size, measurements) would draw it.
    static void Record(const Engine& engine, DisplayList& list, Renderer& renderer, Color clear);
    // Reference space to framebuffer pixels for a framebuffer of `pixels`.
    static Affine ReferenceToPixels(Vec2 reference, Vec2 pixels);
};

// Paints the scene into one target frame after frame. Each frame is first
// recorded; a frame that records the same as the one last painted is not
// painted at all, and one that differs in part repaints only the damaged
// rectangles when the target keeps its pixels.
class FramePainter {
public:
    struct Options {
        bool skipUnchanged = true;  // off: every frame is painted whole
        bool partial = true;        // off: a changed frame is painted whole
    };
    struct Result {
        bool painted = false;          // the target's pixels were touched
        bool full = false;             // ... all of them
        std::vector<PixelRect> rects;  // ... else these
    };

    FramePainter() = default;
    explicit FramePainter(Options options) : options_(options) {}
    void SetOptions(Options options) { options_ = options; }
    const Options& options() const { return options_; }

    Result Paint(const Engine& engine, Renderer& target, Color clear = {0, 0, 0, 1});
    // The target lost its pixels (a new size, a lost device): the next
    // frame is painted whole.
    void Invalidate() { valid_ = false; }
    // The frame painted last.
    const DisplayList& current() const { return lists_[cur_]; }

private:
    Options options_;
    DisplayList lists_[2];
    int cur_ = 0;
    bool valid_ = false;
};

}  // namespace engine
