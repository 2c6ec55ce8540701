// What lets the frame loop sleep and what it repaints: how long the engine
// can go without a frame (scheduled delays, time scale, a held pointer),
// and the damage two recorded frames differ by.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animator.h"
#include "engine/DisplayList.h"
#include "engine/Engine.h"
#include "engine/SceneRenderer.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Timer.h"
#include "engine/Tween.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Host : public Behaviour {};

TEST(FrameIdleTest, TheEngineIsIdleUntilItsNextDelayIsDue) {
    Harness h;
    auto* host = h.engine().CreateNode("host")->AddComponent<Host>();
    h.Step();
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));  // nothing scheduled

    Timer::Schedule(host, 2.0, [] {});
    EXPECT_DOUBLE_EQ(h.engine().IdleTime(), 2.0);
    h.Step(30);  // half a second
    EXPECT_NEAR(h.engine().IdleTime(), 1.5, 1e-9);

    // A sequence waits as long as its current step; a parallel group as its
    // shortest part; game-time actions stretch with the time scale.
    h.engine().scheduler().Run(Sequence({Delay(1.0), Call([] {}), Delay(5.0)}), host);
    h.engine().scheduler().Run(Parallel({Delay(3.0), Delay(0.8)}), host);
    EXPECT_NEAR(h.engine().IdleTime(), 0.8, 1e-9);
    h.engine().SetTimeScale(0.5);
    EXPECT_NEAR(h.engine().IdleTime(), 1.6, 1e-9);
    h.engine().SetTimeScale(0);  // game time stands still: only real time counts
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));
    h.engine().scheduler().Run(Delay(0.3), {host, true});
    EXPECT_NEAR(h.engine().IdleTime(), 0.3, 1e-9);
}

TEST(FrameIdleTest, RunningWorkAndAHeldPointerKeepFramesComing) {
    Harness h;
    Node* n = h.engine().CreateNode("n");
    auto* host = n->AddComponent<Host>();
    h.Step();
    h.engine().scheduler().Run(Tween::Move(n, {100, 0, 0}, 1.0), host);
    EXPECT_EQ(h.engine().IdleTime(), 0);
    h.Run(1.1);
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));

    h.engine().scheduler().Run(Sequence({Delay(0.5), Tween::Move(n, {0, 0, 0}, 1.0)}), host);
    EXPECT_DOUBLE_EQ(h.engine().IdleTime(), 0.5);
    h.Run(0.6);  // the tween runs now
    EXPECT_EQ(h.engine().IdleTime(), 0);
    h.Run(1.0);

    h.Down({10, 10});
    EXPECT_EQ(h.engine().IdleTime(), 0);
    h.Up({10, 10});
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));
    // An animator playing a clip, or holding a trigger it will act on next
    // frame, changes things every frame; resting, it does not.
    auto* anim = h.engine().CreateNode("anim")->AddComponent<engine::Animator>();
    anim->AddState({"Show", 0.5f, false, "", [](Node& node, float t) {
                        node.SetLocalScale({t, t, 1});
                    }});
    anim->AddTrigger("show", "Show", "Idle");
    anim->AddTrigger("never", "Show", "Show");  // no transition from Idle
    EXPECT_EQ(h.engine().IdleTime(), 0);        // it has yet to start
    h.Step();
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));
    anim->SetTrigger("never");
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));
    anim->ResetTrigger("never");
    anim->SetTrigger("show");
    EXPECT_EQ(h.engine().IdleTime(), 0);
    h.Step();
    EXPECT_EQ(anim->currentState(), "Show");
    EXPECT_EQ(h.engine().IdleTime(), 0);
    h.Run(0.6);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(std::isinf(h.engine().IdleTime()));

    // A node destroyed during the frame: the next frame carries it out.
    h.engine().Destroy(n);
    EXPECT_EQ(h.engine().IdleTime(), 0);
}

// A measurer for the recordings: fixed-pitch text, no images.
class FixedMeasure : public Renderer {
public:
    void BeginFrame(int, int, Color) override {}
    void EndFrame() override {}
    int Width() const override { return 200; }
    int Height() const override { return 100; }
    void FillRect(const Affine&, RectF, float, const Paint&, float) override {}
    void FillEllipse(const Affine&, RectF, const Paint&, float) override {}
    void StrokePolyline(const Affine&, const std::vector<Vec2>&, float, const Paint&) override {}
    void DrawImage(const Affine&, RectF, ImageId, Color) override {}
    void DrawText(const Affine&, RectF, const std::string&, const TextStyle&) override {}
    Vec2 MeasureText(const std::string& s, const TextStyle& st, float) override {
        return {0.5f * st.size * float(s.size()), st.size};
    }
    ImageId LoadImage(const std::string&) override { return 0; }
    Vec2 ImageSize(ImageId) const override { return {0, 0}; }
    const std::vector<uint32_t>& Pixels() const override { return none; }
    std::vector<uint32_t> none;
};

TEST(FrameIdleTest, DamageIsWhereRecordedCallsDiffer) {
    // A 200x100 screen of reference units at 1:1 (y up in the scene, down
    // in pixels).
    Engine e({200, 100});
    FixedMeasure m;
    Node* a = e.CreateNode("a");
    a->SetSizeDelta({20, 20});
    a->SetAnchoredPosition({-60, 0});  // pixels x 30..50, y 40..60
    auto* shape = a->AddComponent<Shape>();
    Node* b = e.CreateNode("b");
    b->SetSizeDelta({40, 20});
    b->SetAnchoredPosition({50, 0});
    auto* label = b->AddComponent<Text>();
    label->text = "ab";
    label->style.size = 10;

    DisplayList before, after;
    auto record = [&](DisplayList& list) { SceneRenderer::Record(e, list, m, {0, 0, 0, 1}); };
    record(before);
    record(after);
    EXPECT_TRUE(DisplayList::Damage(before, after).empty());

    // A colour change damages the shape's box and nothing else.
    shape->color = {1, 0, 0, 1};
    record(after);
    auto d = DisplayList::Damage(before, after);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].Intersects({30, 40, 20, 20}));
    EXPECT_LE(d[0].x, 30);
    EXPECT_GE(d[0].xMax(), 50);
    EXPECT_LT(d[0].xMax(), 100);  // the label's side is left alone

    // A moved shape damages where it was and where it is now.
    std::swap(before, after);
    a->SetAnchoredPosition({-60, 30});
    record(after);
    d = DisplayList::Damage(before, after);
    PixelRect all;
    for (auto& r : d)
        all = all.Union(r);
    EXPECT_LE(all.y, 10);
    EXPECT_GE(all.yMax(), 60);

    // A longer text damages its wider box; the same text is no damage even
    // when it follows a call that came or went.
    std::swap(before, after);
    label->text = "abcdefghijklmnop";  // 80 units wide, past its 40-unit box
    record(after);
    d = DisplayList::Damage(before, after);
    ASSERT_FALSE(d.empty());
    all = {};
    for (auto& r : d)
        all = all.Union(r);
    EXPECT_LE(all.x, 110);
    EXPECT_GE(all.xMax(), 190);
    std::swap(before, after);
    shape->visible = false;
    record(after);
    d = DisplayList::Damage(before, after);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_LT(d[0].xMax(), 100);

    // Another clear colour or frame size repaints everything.
    DisplayList other;
    SceneRenderer::Record(e, other, m, {1, 1, 1, 1});
    EXPECT_EQ(DisplayList::Damage(after, other), (std::vector<PixelRect>{{0, 0, 200, 100}}));
}

TEST(FrameIdleTest, MergedDamageStaysFewAndFallsBackToTheWholeFrame) {
    const PixelRect frame{0, 0, 1000, 1000};
    // Overlapping boxes join; far apart ones stay apart.
    auto d = DisplayList::Merge({{0, 0, 10, 10}, {5, 5, 10, 10}, {500, 500, 10, 10}}, frame);
    EXPECT_EQ(d, (std::vector<PixelRect>{{0, 0, 15, 15}, {500, 500, 10, 10}}));
    // Many small boxes: at most the cap remains, covering every box.
    std::vector<PixelRect> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({i * 33, (i * 97) % 900, 4, 4});
    d = DisplayList::Merge(many, frame, 8);
    EXPECT_LE(d.size(), 8u);
    for (auto& r : many) {
        bool covered = false;
        for (auto& m : d)
            covered = covered || (m.Intersect(r) == r);
        EXPECT_TRUE(covered);
    }
    // Most of the frame: the whole frame.
    d = DisplayList::Merge({{0, 0, 1000, 700}}, frame);
    EXPECT_EQ(d, (std::vector<PixelRect>{frame}));
}

}  // namespace
