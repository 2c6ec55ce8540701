/*
 * Turns elapsed time into eased progress and feeds it to two closures, one that captures a start
 * value and one that applies a position between start and end. Step drives both: its first call
 * runs the capture, and later calls go on applying until the duration is used up. The node
 * factories differ in their closures and keep the start in a shared block, so that what the
 * capture writes is what the apply reads. They also pass the node's life token, which Step tests
 * before a closure touches the raw node pointer.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Graphic.h"
#include "engine/Node.h"

namespace engine {

// hasTarget_ is declared before target_, so it is initialised first, while the parameter still
// holds its pointer. Swapping the two members would make it test a moved-from pointer.
Tween::Tween(double duration, std::function<void()> begin, std::function<void(float)> apply,
             std::weak_ptr<void> target)
    : duration_(std::max(0.0, duration)),
      hasTarget_(!target.expired()),
      target_(std::move(target)),
      begin_(std::move(begin)),
      apply_(std::move(apply)) {}

// Returns -1 while running and the unused part of dt once finished: with a duration of 0.2 and
// 0.15 elapsed, a step of 0.1 returns about 0.05.
double Tween::Step(double dt) {
    // An empty weak_ptr also reads as expired, so hasTarget_ keeps tweens made without a target,
    // such as those from Value, running.
    if (hasTarget_ && target_.expired()) return 0;
    if (!begun_) {
        begun_ = true;
        if (begin_) begin_();
    }
    elapsed_ += dt;
    // The tolerance absorbs rounding in the summed steps. A zero duration is done at once, so the
    // division below is not reached.
    bool done = elapsed_ >= duration_ - 1e-9;
    float t = done ? 1.f : static_cast<float>(elapsed_ / duration_);
    float eased = done ? 1.f : Evaluate(ease_, t);
    if (apply_) apply_(eased);
    if (onStep_) onStep_(eased);
    if (!done) return -1;
    // Moved to a local first, so a callback that sets a new onComplete_ does not destroy the
    // function being run.
    if (onComplete_) {
        auto fn = std::move(onComplete_);
        onComplete_ = nullptr;
        fn();
    }
    // The tolerance can end a tween slightly early; without the clamp that would give a negative
    // result, which means still running.
    return std::max(0.0, elapsed_ - duration_);
}

namespace {

Vec3 GetPos(Node* n, bool world) {
    return world ? n->WorldPosition() : n->LocalPosition();
}
void SetPos(Node* n, Vec3 p, bool world) {
    if (world)
        n->SetWorldPosition(p);
    else
        n->SetLocalPosition(p);
}

}  // namespace

std::shared_ptr<Tween> Tween::Move(Node* node, Vec3 to, double duration, bool world) {
    auto from = std::make_shared<Vec3>();
    return std::make_shared<Tween>(
        duration, [=] { *from = GetPos(node, world); },
        [=](float t) { SetPos(node, Lerp(*from, to, t), world); }, node->LifeToken());
}

std::shared_ptr<Tween> Tween::MovePath(Node* node, std::vector<Vec3> points, double duration,
                                       bool world) {
    struct Path {
        std::vector<Vec3> pts;
        std::vector<float> cum;  // length up to each point
    };
    auto path = std::make_shared<Path>();
    path->pts = std::move(points);
    return std::make_shared<Tween>(
        duration,
        [=] {
            // A path starts from where the node is now.
            path->pts.insert(path->pts.begin(), GetPos(node, world));
            path->cum.assign(path->pts.size(), 0);
            for (size_t i = 1; i < path->pts.size(); ++i)
                path->cum[i] = path->cum[i - 1] + Distance(path->pts[i - 1], path->pts[i]);
        },
        [=](float t) {
            // Example: from (0,0) through (3,0) to (3,4), cum is 0, 3, 7. Progress 0.5 gives d =
            // 3.5, so i = 2 and u = 0.5 / 4 = 0.125, which is (3, 0.5).
            const auto& pts = path->pts;
            if (pts.size() == 1) return SetPos(node, pts[0], world);
            float total = path->cum.back();
            if (total <= 0) return SetPos(node, pts.back(), world);
            float d = std::clamp(t, 0.f, 1.f) * total;
            size_t i = 1;
            while (i + 1 < pts.size() && path->cum[i] < d)
                ++i;
            float seg = path->cum[i] - path->cum[i - 1];
            float u = seg > 0 ? (d - path->cum[i - 1]) / seg : 1.f;
            SetPos(node, Lerp(pts[i - 1], pts[i], u), world);
        },
        node->LifeToken());
}

std::shared_ptr<Tween> Tween::Scale(Node* node, Vec3 to, double duration) {
    auto from = std::make_shared<Vec3>();
    return std::make_shared<Tween>(
        duration, [=] { *from = node->LocalScale(); },
        [=](float t) { node->SetLocalScale(Lerp(*from, to, t)); }, node->LifeToken());
}

std::shared_ptr<Tween> Tween::Rotate(Node* node, float toRadians, double duration) {
    auto from = std::make_shared<float>();
    return std::make_shared<Tween>(
        duration, [=] { *from = node->LocalRotation(); },
        [=](float t) { node->SetLocalRotation(Lerp(*from, toRadians, t)); }, node->LifeToken());
}

std::shared_ptr<Tween> Tween::Fade(Node* node, float toAlpha, double duration) {
    auto from = std::make_shared<float>(1.f);
    // The component is looked up on each call, not cached. With neither kind present the tween
    // still runs its time but changes nothing.
    auto get = [node]() -> float {
        if (auto* g = node->GetComponent<AlphaGroup>()) return g->alpha;
        if (auto* gr = node->GetComponent<Graphic>()) return gr->color.a;
        return 1.f;
    };
    auto set = [node](float a) {
        if (auto* g = node->GetComponent<AlphaGroup>())
            g->alpha = a;
        else if (auto* gr = node->GetComponent<Graphic>())
            gr->color.a = a;
    };
    return std::make_shared<Tween>(
        duration, [=] { *from = get(); }, [=](float t) { set(Lerp(*from, toAlpha, t)); },
        node->LifeToken());
}

std::shared_ptr<Tween> Tween::Value(float from, float to, double duration,
                                    std::function<void(float)> set) {
    return std::make_shared<Tween>(duration, nullptr, [=](float t) { set(Lerp(from, to, t)); });
}

}  // namespace engine
