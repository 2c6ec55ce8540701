// An exception in one object's code costs that object, never the frame:
// it is logged with the object's path, forgiven once, and after a second
// failure the object is left alone while everything else runs on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Action.h"
#include "engine/Button.h"
#include "engine/DisplayList.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneRenderer.h"
#include "engine/Shape.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Throws from the hook named by `throwIn` each time it runs.
class Faulty : public Behaviour {
public:
    // The hook name is compared with the names passed to Fail; one that matches none of them gives
    // a component that only counts its calls, which the tests use as the healthy neighbour.
    explicit Faulty(std::string hook) : throwIn(std::move(hook)) {}
    std::string throwIn;
    int starts = 0, updates = 0, pauses = 0;
    void Start() override {
        // Counted before the possible throw, here and in the other hooks, so the counters include
        // runs that failed.
        ++starts;
        Fail("Start");
    }
    void Update() override {
        ++updates;
        Fail("Update");
    }
    void OnApplicationPause(bool) override {
        ++pauses;
        Fail("OnApplicationPause");
    }

private:
    void Fail(const std::string& hook) {
        if (hook == throwIn) throw std::runtime_error("broken " + hook);
    }
};

// Draws a rectangle, or throws when told to.
class Tile : public Graphic {
public:
    bool fail = false;
    // Mutable because Draw is const yet has to count its calls.
    mutable int draws = 0;
    void Draw(Renderer& r, const Affine& xf, float) const override {
        ++draws;
        // Thrown before anything is recorded, so a failed draw adds no command to the list.
        if (fail) throw std::runtime_error("no paint");
        r.FillRect(xf, {0, 0, 10, 10}, 0, Paint{});
    }
};

class FrameGuardTest : public ::testing::Test {
protected:
    Harness h;
    LogCapture log;
    // Makes a new parent node on each call and returns its child, giving the two-level path that
    // the log lines are checked against.
    Node* Child(const char* parent, const char* name) {
        Node* p = h.engine().CreateNode(parent);
        return p->AddChild(name);
    }
};

TEST_F(FrameGuardTest, AThrowingUpdateIsForgivenOnceThenItsObjectIsLeftAlone) {
    auto* bad = Child("board", "cell")->AddComponent<Faulty>("Update");
    auto* good = h.engine().CreateNode("wheel")->AddComponent<Faulty>("");

    h.Step();
    EXPECT_TRUE(log.Contains("[Frame] Update failed in Scene/board/cell: broken Update"));
    EXPECT_FALSE(bad->failed());
    h.Step();
    EXPECT_TRUE(log.Contains("[Frame] Scene/board/cell disabled after a second failure"));
    EXPECT_TRUE(bad->failed());
    // The object is already disabled, so its count stays at 2 while the healthy one reaches 1 + 1
    // + 3 = 5.
    h.Step(3);
    EXPECT_EQ(bad->updates, 2);
    EXPECT_EQ(good->updates, 5);
}

TEST_F(FrameGuardTest, LifecycleHooksThatThrowDoNotStopTheOthers) {
    auto* badStart = h.engine().CreateNode("a")->AddComponent<Faulty>("Start");
    auto* badPause = h.engine().CreateNode("b")->AddComponent<Faulty>("OnApplicationPause");
    auto* good = h.engine().CreateNode("c")->AddComponent<Faulty>("");
    h.Step(2);
    EXPECT_EQ(badStart->starts, 1);
    EXPECT_EQ(badStart->updates, 2) << "a failed Start counts once; updates go on";
    EXPECT_EQ(good->updates, 2);

    // The hooks run inside this call, so the counts can be checked without another step.
    h.engine().Pause(true);
    EXPECT_EQ(badPause->pauses, 1);
    EXPECT_EQ(good->pauses, 1);
    EXPECT_TRUE(log.Contains("OnApplicationPause failed in Scene/b"));
}

TEST_F(FrameGuardTest, AThrowingActionIsDroppedAndCountsAgainstItsHost) {
    auto* host = h.engine().CreateNode("toast")->AddComponent<Faulty>("");
    int runs = 0, others = 0;
    // The return type is spelled out because a body that only throws would otherwise deduce void,
    // not the bool a step reports.
    auto throwing = [&runs](double) -> bool {
        ++runs;
        throw std::logic_error("bad step");
    };
    // The same throwing step runs once with a host and once without, so the log names the host's
    // path for one and "(no object)" for the other.
    h.engine().scheduler().Run(std::make_shared<UntilAction>(throwing), host);
    h.engine().scheduler().Run(std::make_shared<UntilAction>(throwing));
    h.engine().scheduler().Run(std::make_shared<UntilAction>([&others](double) {
        ++others;
        // Returning true ends the action, so it stops at 3 although four frames run.
        return others == 3;
    }));
    h.Step(4);
    EXPECT_EQ(runs, 2) << "each throwing action ran once";
    EXPECT_EQ(others, 3);
    EXPECT_TRUE(log.Contains("[Frame] Action failed in Scene/toast: bad step"));
    EXPECT_TRUE(log.Contains("[Frame] Action failed in (no object): bad step"));
    // One failed action is a single failure for the host, which is forgiven, so its updates
    // continue through all four frames.
    EXPECT_EQ(host->updates, 4);
}

TEST_F(FrameGuardTest, AButtonWhoseClickThrowsStopsTakingPressesAfterTwo) {
    int calls = 0, otherClicks = 0;
    auto button = [this](const char* name, Vec2 at) {
        Node* n = h.engine().CreateNode(name);
        n->SetSize({200, 100});
        // Turns a tap position into an offset from (540, 960): {300, 960} becomes {-240, 0}, so
        // the tests can place and tap a button with the same numbers.
        n->SetAnchoredPosition(at - Vec2{540, 960});
        n->AddComponent<Shape>()->raycastTarget = true;
        return n->AddComponent<Button>();
    };
    Button* bad = button("shop", {300, 960});
    bad->AddOnClick([&calls] {
        ++calls;
        throw std::runtime_error("no shop");
    });
    button("play", {800, 960})->AddOnClick([&otherClicks] { ++otherClicks; });

    // Rounds one and two reach the throwing handler; in rounds three and four the press no longer
    // does, while the other button counts all four.
    for (int i = 0; i < 4; ++i) {
        h.Tap({300, 960});
        h.Tap({800, 960});
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(otherClicks, 4);
    EXPECT_TRUE(log.Contains("OnPointerClick failed in Scene/shop: no shop"));
}

TEST_F(FrameGuardTest, AGraphicThatCannotDrawCostsOnlyItself) {
    auto* bad = h.engine().CreateNode("badge")->AddComponent<Tile>();
    auto* good = h.engine().CreateNode("cell")->AddComponent<Tile>();
    bad->fail = true;
    DisplayList measurer;
    for (int frame = 0; frame < 4; ++frame) {
        // A fresh list per frame keeps the size check to that frame's commands: the good tile's
        // one rectangle, whether the bad tile throws (frames 0 and 1) or is skipped (2 and 3).
        DisplayList list;
        SceneRenderer::Record(h.engine(), list, measurer, {});
        EXPECT_EQ(list.size(), 1u) << "frame " << frame;
    }
    EXPECT_EQ(bad->draws, 2);
    EXPECT_EQ(good->draws, 4);
    EXPECT_TRUE(log.Contains("[Frame] Draw failed in Scene/badge: no paint"));
}

}  // namespace
