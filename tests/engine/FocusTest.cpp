// Focus navigation over plain buttons: spatial moves with wrap-around, OK
// as a tap, Back and the keyboard's Escape / Backspace as the back press,
// key sinks, a covering layer and the focus coming back when it goes, and
// the mark hidden by the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/FocusNavigator.h"
#include "engine/Focusable.h"
#include "engine/Shape.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

Node* MakeButton(Node* parent, const std::string& name, Vec2 at, Vec2 size, int* clicks) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0, 0}, {0, 0});
    n->SetSize(size);
    n->SetAnchoredPosition(at);
    n->AddComponent<Shape>()->raycastTarget = true;
    n->AddComponent<Button>()->AddOnClick([clicks] { ++*clicks; });
    return n;
}

class BackProbe : public Behaviour {
public:
    int backs = 0;
    void Update() override {
        if (engine().input().BackPressed()) ++backs;
    }
};

class Sink : public KeySink {
public:
    explicit Sink(Key takes) : takes_(takes) {}
    std::vector<Key> seen;
    bool OnKey(const KeyEvent& k) override {
        seen.push_back(k.key);
        return k.key == takes_;
    }

private:
    Key takes_;
};

// A 3 x 3 grid of buttons, 300 apart, the middle one preferred.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const std::string name = "B" + std::to_string(r) + std::to_string(c);
                grid[r][c] = MakeButton(h.root(), name, {240.f + 300 * c, 1500.f - 300 * r},
                                        {200, 120}, &clicks[r][c]);
            }
        grid[1][1]->AddComponent<Focusable>()->preferred = true;
        h.Step();
    }
    FocusNavigator& nav() { return h.engine().focus(); }
    std::string FocusedName() {
        Node* n = nav().Focused();
        return n ? n->name() : "none";
    }

    Harness h;
    Node* grid[3][3] = {};
    int clicks[3][3] = {};
};

TEST_F(FocusTest, ArrowsMoveToTheNearestButtonAndWrapAtTheEnds) {
    EXPECT_EQ(FocusedName(), "B11");  // the preferred one
    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    for (const Case& c : std::vector<Case>{
             {"B11", Key::Right, "B12"},
             {"B11", Key::Left, "B10"},
             {"B11", Key::Up, "B01"},
             {"B11", Key::Down, "B21"},
             {"B00", Key::Right, "B01"},
             {"B00", Key::Left, "B02"},  // wraps along the row
             {"B02", Key::Right, "B00"},
             {"B01", Key::Up, "B21"},  // wraps along the column
             {"B21", Key::Down, "B01"},
             {"B20", Key::Down, "B00"},
         }) {
        Node* from = h.root()->Find(c.from);
        ASSERT_TRUE(nav().Focus(from));
        nav().ShowMark(true);
        h.Key(c.key);
        EXPECT_EQ(FocusedName(), c.to) << c.from << " key " << int(c.key);
    }
}

TEST_F(FocusTest, OkAndEnterClickTheFocusedButtonOnceAndSkipDisabledOnes) {
    nav().ShowMark(true);
    h.Key(Key::Ok);
    EXPECT_EQ(clicks[1][1], 1);
    h.Key(Key::Enter);
    EXPECT_EQ(clicks[1][1], 2);
    for (int r = 0; r < 3; ++r)
        grid[r][2]->GetComponent<Button>()->interactable = false;
    h.Key(Key::Right);  // nothing enabled to the right: round to the row's start
    EXPECT_EQ(FocusedName(), "B10");
    h.Key(Key::Ok);
    EXPECT_EQ(clicks[1][0], 1);
    EXPECT_EQ(clicks[1][2], 0);
    // With only the one on its right disabled, the move goes on diagonally.
    grid[0][2]->GetComponent<Button>()->interactable = true;
    h.Key(Key::Right);
    EXPECT_EQ(FocusedName(), "B11");
    h.Key(Key::Right);
    EXPECT_EQ(FocusedName(), "B02");
}

TEST_F(FocusTest, BackKeysBecomeTheBackPressUnlessASinkTakesThem) {
    auto* probe = h.root()->AddChild("Probe")->AddComponent<BackProbe>();
    h.Step();
    for (Key k : {Key::Back, Key::Escape, Key::Backspace}) {
        const int before = probe->backs;
        h.Key(k);
        EXPECT_EQ(probe->backs, before + 1) << int(k);
    }
    // The top-most sink answers first; an untaken key goes on down.
    Sink lower(Key::Escape), upper(Key::Backspace);
    nav().AddSink(&lower);
    nav().AddSink(&upper);
    const int before = probe->backs;
    h.Key(Key::Backspace);
    h.Key(Key::Escape);
    h.Key(Key::Back);
    EXPECT_EQ(probe->backs, before + 1);  // only Back got through
    EXPECT_EQ(upper.seen, (std::vector<Key>{Key::Backspace, Key::Escape, Key::Back}));
    EXPECT_EQ(lower.seen, (std::vector<Key>{Key::Escape, Key::Back}));
    nav().RemoveSink(&upper);
    nav().RemoveSink(&lower);
}

TEST_F(FocusTest, ACoveringLayerTakesTheFocusAndGivesItBackWhenItGoes) {
    nav().ShowMark(true);
    h.Key(Key::Right);
    ASSERT_EQ(FocusedName(), "B12");
    // A dimmed layer over everything with two buttons of its own.
    Node* layer = h.root()->AddChild("Layer");
    layer->StretchToParent();
    layer->AddComponent<Canvas>()->sortingOrder = 10;
    layer->AddComponent<Shape>()->raycastTarget = true;
    int yes = 0, no = 0;
    MakeButton(layer, "No", {340, 600}, {240, 120}, &no);
    Node* yesButton = MakeButton(layer, "Yes", {740, 600}, {240, 120}, &yes);
    yesButton->AddComponent<Focusable>()->preferred = true;
    h.Step();
    EXPECT_EQ(nav().Targets().size(), 2u);
    EXPECT_EQ(FocusedName(), "Yes");
    h.Key(Key::Left);
    h.Key(Key::Ok);
    EXPECT_EQ(no, 1);
    h.engine().Destroy(layer);
    h.Step();
    EXPECT_EQ(nav().Targets().size(), 9u);
    EXPECT_EQ(FocusedName(), "B12");
}

TEST_F(FocusTest, ThePointerHidesTheMarkUntilTheNextArrowShowsItWhereFocusIs) {
    nav().ShowMark(true);
    h.Step();
    Node* mark = h.engine().persistentRoot()->Find("FocusMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeSelf());
    // The mark rings the focused button.
    EXPECT_GT(FocusNavigator::BoxOf(mark).w, FocusNavigator::BoxOf(grid[1][1]).w);
    EXPECT_EQ(FocusNavigator::BoxOf(mark).Center(), FocusNavigator::BoxOf(grid[1][1]).Center());
    h.Tap({20, 20});
    EXPECT_FALSE(nav().MarkShown());
    EXPECT_FALSE(mark->activeSelf());
    h.Key(Key::Down);
    EXPECT_TRUE(nav().MarkShown());
    EXPECT_EQ(FocusedName(), "B11");  // shown, not moved
    h.Key(Key::Down);
    EXPECT_EQ(FocusedName(), "B21");
}

TEST_F(FocusTest, WithoutAPreferredTargetTheLargestIsFocused) {
    h.engine().Destroy(grid[1][1]);
    h.Step();
    grid[2][0]->SetSize({260, 160});
    h.Step();
    EXPECT_EQ(FocusedName(), "B20");
}

}  // namespace
