#pragma once
// Turns the node tree into draw calls: collects the visible graphics in
// drawing order (canvas groups by sorting layer and order, tree order inside
// a group, the scene before the persistent objects) with their world
// transforms and alpha, and hands them to a Renderer mapped from reference
// space (y up) to pixels (y down), letterboxed when the aspect ratios differ.

#include <vector>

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
    // Reference space to framebuffer pixels for a framebuffer of `pixels`.
    static Affine ReferenceToPixels(Vec2 reference, Vec2 pixels);
};

}  // namespace engine
