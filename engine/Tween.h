#pragma once
// Tweens: actions that map elapsed time to progress 0..1 through an ease and
// apply it to a target. The starting value is read when the tween first
// steps, so a tween queued behind a delay starts from wherever its target is
// by then. A tween whose target node is destroyed stops silently.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Ease.h"
#include "engine/Math.h"

namespace engine {

class Node;

class Tween : public Action, public std::enable_shared_from_this<Tween> {
public:
    // `begin` runs at the first step (capture start values); `apply` gets the
    // eased progress.
    Tween(double duration, std::function<void()> begin, std::function<void(float)> apply,
          std::weak_ptr<void> target = {});

    std::shared_ptr<Tween> SetEase(Ease e) {
        ease_ = e;
        return shared_from_this();
    }
    // Called after every applied step with the eased progress.
    std::shared_ptr<Tween> OnStep(std::function<void(float)> fn) {
        onStep_ = std::move(fn);
        return shared_from_this();
    }
    std::shared_ptr<Tween> OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return shared_from_this();
    }

    double duration() const { return duration_; }
    double Step(double dt) override;

    // Factories. Positions are local unless `world` is set.
    static std::shared_ptr<Tween> Move(Node* node, Vec3 to, double duration, bool world = false);
    // Moves along straight segments through `points` at an even speed.
    static std::shared_ptr<Tween> MovePath(Node* node, std::vector<Vec3> points, double duration,
                                           bool world = false);
    static std::shared_ptr<Tween> Scale(Node* node, Vec3 to, double duration);
    static std::shared_ptr<Tween> Rotate(Node* node, float toRadians, double duration);
    // Fades the node's alpha group if it has one, else its graphic's colour.
    static std::shared_ptr<Tween> Fade(Node* node, float toAlpha, double duration);
    static std::shared_ptr<Tween> Value(float from, float to, double duration,
                                        std::function<void(float)> set);

private:
    double duration_;
    double elapsed_ = 0;
    bool begun_ = false;
    bool hasTarget_;
    Ease ease_ = kDefaultEase;
    std::weak_ptr<void> target_;
    std::function<void()> begin_;
    std::function<void(float)> apply_;
    std::function<void(float)> onStep_;
    std::function<void()> onComplete_;
};

}  // namespace engine
