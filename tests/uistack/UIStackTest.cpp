// The screen stack over pooled objects: cover / overlay / back with the
// pause, resume and close notifications, activity of covered pages, pooled
// reuse (oldest first), the draw order, typed show arguments and the logged
// refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "tests/support/Harness.h"
#include "ui/stack/SingleUiBehaviour.h"
#include "ui/stack/UIModT.h"
#include "ui/stack/UIResources.h"
#include "ui/stack/UIShowArgs.h"

namespace {

std::vector<std::string> gLog;
int gBuilt = 0;

// Records every pool and stack notification as "<name>:<what>".
class Recorder : public UIBehaviour {
public:
    void OnUISpawned() override { Note("spawned"); }
    void OnUIDespawn() override { Note("despawn"); }
    void OnUIShow(const UIArgs& args) override { Note("show" + std::to_string(args.size())); }
    void OnUIClose() override { Note("close"); }
    void OnUIPause(bool cover) override { Note(cover ? "pause-cover" : "pause-overlay"); }
    void OnUIResume(bool fromCover) override {
        Note(fromCover ? "resume-cover" : "resume-overlay");
    }

private:
    void Note(const std::string& what) { gLog.push_back(node()->name() + ":" + what); }
};

// A screen taking typed arguments, one shown at a time.
class Panel : public SingleUiBehaviour<Panel>, public UIShowArgs<std::string, int> {
public:
    std::string appId;
    int code = 0;
    void OnUIShowArgs(std::string id, int c) override {
        appId = std::move(id);
        code = c;
    }
};

class TestMod : public UIModT<TestMod> {};

// Registers "Test/<name>": a node named <name> with a Recorder.
void RegisterRecorder(const std::string& name) {
    UIResources::Register("Test/" + name, [name](engine::Node* parent) {
        ++gBuilt;
        engine::Node* n = parent->AddChild(name);
        n->AddComponent<Recorder>();
        return n;
    });
}

class UIStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gBuilt = 0;
        for (const char* name : {"A", "B", "C", "D"})
            RegisterRecorder(name);
        UIResources::Register("Test/Panel", [](engine::Node* parent) {
            engine::Node* n = parent->AddChild("Panel");
            n->AddComponent<Panel>();
            return n;
        });
        engine::Node* layer = h.root()->AddChild("Layer");
        layer->AddComponent<engine::Canvas>()->sortingOrder = 100;
        mod = layer->AddChild("Mod")->AddComponent<TestMod>();
    }

    // The names and activity of the instances of the top page, in order.
    std::string TopPage() const {
        std::string out;
        if (mod->Pages.empty()) return "(empty)";
        for (auto& g : mod->Pages.back().Groups)
            for (auto& item : g->Items)
                out += item.Instance->name() + (item.Instance->activeSelf() ? "+ " : "- ");
        return out;
    }
    std::vector<std::string> TakeLog() { return std::exchange(gLog, {}); }

    testing_support::Harness h;
    TestMod* mod = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(UIStackTest, InsFollowsTheStackObject) {
    EXPECT_EQ(TestMod::Ins, mod);
    h.engine().Destroy(mod->node());
    h.Step();
    EXPECT_EQ(TestMod::Ins, nullptr);
}

TEST_F(UIStackTest, OverlayOnEmptyStackThenBackLeavesItEmpty) {
    UIGroup* g = mod->Overlay({"Test/A"}, {1, 2});
    ASSERT_EQ(mod->Pages.size(), 1u);
    ASSERT_NE(g->container, nullptr);
    EXPECT_EQ(g->container->name(), "Group");
    EXPECT_EQ(g->Items[0].Instance->parent(), g->container);
    EXPECT_EQ(TakeLog(), (Log{"A:spawned", "A:show2"}));
    mod->Back(false);
    EXPECT_TRUE(mod->Pages.empty());
    EXPECT_EQ(TakeLog(), (Log{"A:close", "A:despawn"}));

    // Back and BackTo on the empty stack log and change nothing.
    engine::LogCapture capture;
    engine::Log::SetStderr(false);
    mod->Back(false);
    mod->BackTo(g, false);
    engine::Log::SetStderr(true);
    EXPECT_TRUE(capture.Contains("没有任何界面可以回退"));
    EXPECT_TRUE(capture.Contains("fail"));
    EXPECT_TRUE(mod->Pages.empty());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UIStackTest, CoverOverlayBackPausesHidesAndRevealsInOrder) {
    mod->Cover({"Test/A", "Test/B"});
    TakeLog();
    mod->Cover({"Test/C"});
    EXPECT_EQ(TakeLog(), (Log{"A:pause-cover", "B:pause-cover", "C:spawned", "C:show0"}));
    EXPECT_EQ(TopPage(), "C+ ");
    EXPECT_FALSE(mod->Pages[0].Groups.front()->Items[0].Instance->activeSelf());

    mod->Overlay({"Test/D"});
    EXPECT_EQ(TakeLog(), (Log{"C:pause-overlay", "D:spawned", "D:show0"}));
    EXPECT_EQ(TopPage(), "C+ D+ ");

    mod->Back(false);
    EXPECT_EQ(TakeLog(), (Log{"D:close", "D:despawn", "C:resume-overlay"}));
    mod->Back(false);
    EXPECT_EQ(TakeLog(), (Log{"C:close", "C:despawn", "A:resume-cover", "B:resume-cover"}));
    EXPECT_EQ(mod->Pages.size(), 1u);
    EXPECT_EQ(TopPage(), "A+ B+ ");
}

TEST_F(UIStackTest, BackToRemovesGroupsAcrossPages) {
    UIGroup* base = mod->Cover({"Test/A"});
    mod->Overlay({"Test/B"});
    mod->Cover({"Test/C"});
    mod->Overlay({"Test/D"});
    TakeLog();
    mod->BackTo(base, false);
    EXPECT_EQ(TakeLog(), (Log{"D:close", "D:despawn", "C:close", "C:despawn", "B:close",
                              "B:despawn", "A:resume-cover"}));
    EXPECT_EQ(mod->Top(), base);
    EXPECT_EQ(TopPage(), "A+ ");

    // A group that is not on the stack is refused instead of emptying it.
    UIGroup* gone = mod->Overlay({"Test/B"});
    mod->Back(false);
    TakeLog();
    engine::Log::SetStderr(false);
    mod->BackTo(gone, false);
    engine::Log::SetStderr(true);
    EXPECT_EQ(mod->Top(), base);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UIStackTest, PooledInstancesAreReusedOldestFirst) {
    engine::Node* first = mod->Overlay({"Test/A"})->Items[0].Instance;
    engine::Node* second = mod->Overlay({"Test/A"})->Items[0].Instance;
    ASSERT_NE(first, second);
    mod->Back(false);  // `second` becomes idle first
    mod->Back(false);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->parent(), mod->node());

    engine::Node* again1 = mod->Overlay({"Test/A"})->Items[0].Instance;
    engine::Node* again2 = mod->Overlay({"Test/A"})->Items[0].Instance;
    EXPECT_EQ(again1, second);
    EXPECT_EQ(again2, first);
    EXPECT_TRUE(again1->activeSelf());
    EXPECT_EQ(gBuilt, 2);

    // Going back with destroy leaves nothing idle; the next spawn builds anew.
    mod->Back(true);
    mod->Back(true);
    h.Step();
    EXPECT_EQ(mod->ListOf(UIResources::Load("Test/A"))->IdleCount(), 0u);
    mod->Overlay({"Test/A"});
    EXPECT_EQ(gBuilt, 3);
}

TEST_F(UIStackTest, DestroyedIdleInstanceIsSkippedWithAnError) {
    engine::Node* a = mod->Overlay({"Test/A"})->Items[0].Instance;
    mod->Back(false);
    h.engine().Destroy(a);
    h.Step();
    engine::LogCapture capture;
    engine::Log::SetStderr(false);
    engine::Node* made = mod->Spawn("Test/A");
    engine::Log::SetStderr(true);
    EXPECT_TRUE(
        capture.Contains("生成物体:A时出错，回收池中的一个实例为空，你是否手动的销毁了该物体"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(gBuilt, 2);

    // Unknown paths give no template and no object; foreign nodes are ignored.
    engine::Log::SetStderr(false);
    EXPECT_EQ(mod->GetPrefab("Test/Missing"), nullptr);
    EXPECT_EQ(mod->Spawn("Test/Missing"), nullptr);
    engine::Log::SetStderr(true);
    engine::Node* foreign = h.root()->AddChild("Foreign");
    mod->Despawn(foreign, false);
    EXPECT_EQ(foreign->parent(), h.root());
}

TEST_F(UIStackTest, DrawOrderStepsFromTheStackCanvas) {
    mod->Cover({"Test/A", "Test/B"});
    mod->Overlay({"Test/C"});
    auto orders = [&] {
        std::vector<int> out;
        for (auto& g : mod->Pages.back().Groups)
            for (auto& item : g->Items)
                out.push_back(item.InstanceCanvas->sortingOrder);
        return out;
    };
    EXPECT_EQ(orders(), (std::vector<int>{100, 120, 140}));
    // A new page starts again at the stack's order; going back renumbers.
    mod->Cover({"Test/D"});
    EXPECT_EQ(orders(), (std::vector<int>{100}));
    mod->Back(false);
    EXPECT_EQ(orders(), (std::vector<int>{100, 120, 140}));
    // An inactive object takes no step (and keeps its old order).
    mod->Pages.back().Groups.front()->Items[0].Instance->SetActive(false);
    mod->Overlay({"Test/D"});
    EXPECT_EQ(orders(), (std::vector<int>{100, 100, 120, 140}));
}

TEST_F(UIStackTest, ShowArgumentsReachTypedHookAndSingleInstance) {
    UIGroup* g = mod->Overlay({"Test/Panel"}, {std::string("app-7"), 42});
    auto* panel = g->Items[0].Instance->GetComponent<Panel>();
    EXPECT_EQ(Panel::Ins, panel);
    EXPECT_EQ(panel->appId, "app-7");
    EXPECT_EQ(panel->code, 42);
    mod->Back(false);
    EXPECT_EQ(Panel::Ins, nullptr);

    // Wrong types are logged and the hook keeps its old values.
    engine::LogCapture capture;
    engine::Log::SetStderr(false);
    mod->Overlay({"Test/Panel"}, {1, 2});
    engine::Log::SetStderr(true);
    EXPECT_TRUE(capture.Contains("OnUIShowArgs"));
    EXPECT_EQ(panel->code, 42);
}

}  // namespace
