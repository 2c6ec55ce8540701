// Tweens: eased progress, start values read when they begin, targets that
// die, per-step and completion callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Plays tweens through the scheduler with hand-picked frame lengths and checks the values they
// leave on nodes and components. Play passes no host, so what can end a tween early here is the
// loss of its target. Several steps run past a tween's end on purpose, to show that it lands
// exactly on its final value.
struct TweenTest : ::testing::Test {
    Harness h;
    Node* n = h.engine().CreateNode("n");
    void Play(ActionPtr a) { h.engine().scheduler().Run(std::move(a)); }
};

TEST_F(TweenTest, EasesMapProgressAndOutSineIsTheDefault) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutSine, 0.5f), std::sin(std::numbers::pi_v<float> / 4));
    // Each curve has to start at 0 and end at 1, including those that overshoot in between, or a
    // tween would not finish on its target.
    for (Ease e :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
          Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack,
          Ease::OutBack, Ease::InOutBack, Ease::OutElastic, Ease::OutBounce}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << int(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << int(e);
    }
    n->SetLocalPosition({0, 0});
    // No ease is set, so the default applies: at half time x is 100 * sin(pi/4), about 70.7, where
    // a linear tween would give 50.
    Play(Tween::Move(n, {100, 0}, 1.0));
    h.Step(1, 0.5);
    EXPECT_NEAR(n->LocalPosition().x, 100 * std::sin(std::numbers::pi / 4), 1e-3);
    h.Step(1, 0.5);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 100);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenBegins) {
    n->SetLocalPosition({0, 0});
    Play(Sequence({Delay(0.5), Tween::Move(n, {10, 10}, 0.5)->SetEase(Ease::Linear)}));
    h.Step(1, 0.1);
    n->SetLocalPosition({-10, -10});  // moved while the tween waits
    h.Step(4, 0.1);                   // the delay ends and the tween begins from (-10, -10)
    // This is half of the 0.5 s tween: -10 + 20 * 0.5 = 0. A start value read at creation would
    // give 5 instead.
    h.Step(1, 0.25);
    EXPECT_NEAR(n->LocalPosition().x, 0, 1e-4);  // halfway from -10 to 10
    h.Step(3, 0.1);
    EXPECT_EQ(n->LocalPosition(), (Vec3{10, 10}));
}

TEST_F(TweenTest, ScaleFadeAndPathWithCallbacks) {
    auto* shape = n->AddComponent<Shape>();
    Node* grouped = h.engine().CreateNode("g");
    auto* group = grouped->AddComponent<AlphaGroup>();
    int steps = 0, completes = 0;
    Play(Tween::Scale(n, {2, 2, 1}, 0.2)->OnStep([&](float) { ++steps; })->OnComplete([&] {
        ++completes;
    }));
    // The same call fades whatever the node carries: the shape's colour alpha here, the alpha
    // group's value for the other node.
    Play(Tween::Fade(n, 0, 0.2));
    Play(Tween::Fade(grouped, 0.25f, 0.2));
    Node* p = h.engine().CreateNode("p");
    // An L-shaped path of two equal legs: halfway is the corner.
    Play(Tween::MovePath(p, {{100, 0}, {100, 100}}, 1.0)->SetEase(Ease::Linear));
    h.Step(1, 0.5);
    EXPECT_NEAR(p->LocalPosition().x, 100, 1e-3);
    EXPECT_NEAR(p->LocalPosition().y, 0, 1e-3);
    h.Step(1, 0.5);
    EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(shape->color.a, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_EQ(p->LocalPosition(), (Vec3{100, 100}));
    // The frame after the tween ended must not report completion a second time.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 1);  // one 0.5 s step covered the whole 0.2 s tween
}

TEST_F(TweenTest, ATweenWhoseTargetDiesStopsQuietly) {
    bool completed = false;
    Play(Tween::Move(n, {1, 1}, 1.0)->OnComplete([&] { completed = true; }));
    h.Step(1, 0.1);
    h.engine().Destroy(n);
    // Two seconds is well past the 0.9 s the tween had left, so completion would have been seen if
    // it were still running.
    h.Step(20, 0.1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.engine().scheduler().Count(), 0u);
}

}  // namespace
