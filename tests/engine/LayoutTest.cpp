// Transforms and rectangles: anchors, pivots, stretching and the world
// transform through parents.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/Engine.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(LayoutTest, AnchoredRectanglesFollowTheirParent) {
    Harness h({1080, 1920});
    Node* panel = h.engine().CreateNode("panel");
    panel->SetAnchors({0, 0}, {1, 1});  // stretched with a 40-unit margin
    panel->SetSizeDelta({-80, -80});
    panel->SetAnchoredPosition({0, 0});
    EXPECT_EQ(panel->Size(), (Vec2{1000, 1840}));
    ExpectNear(panel->WorldPosition().xy(), {540, 960});

    Node* corner = panel->AddChild("corner");
    corner->SetAnchors({1, 1}, {1, 1});  // top-right corner, pivot there too
    corner->SetPivot({1, 1});
    corner->SetSize({100, 50});
    corner->SetAnchoredPosition({-10, -10});
    RectF r = corner->Rect();
    Affine w = corner->WorldTransform();
    ExpectNear(w.Apply({r.xMax(), r.yMax()}), {1040 - 10, 1880 - 10});

    // A wider screen moves the corner with its anchor; the size stays.
    h.engine().SetScreenSize({1440, 1920});
    EXPECT_EQ(panel->Size(), (Vec2{1360, 1840}));
    ExpectNear(corner->WorldTransform().Apply({0, 0}), {1400 - 10, 1880 - 10});
    EXPECT_EQ(corner->Size(), (Vec2{100, 50}));
}

TEST(LayoutTest, LocalAndWorldPositionsRoundTripThroughRotatedScaledParents) {
    Harness h;
    Node* parent = h.engine().CreateNode("p");
    parent->SetLocalPosition({100, 200});
    parent->SetLocalRotation(std::numbers::pi_v<float> / 2);
    parent->SetLocalScale({2, 2, 1});
    Node* child = parent->AddChild("c");
    child->SetLocalPosition({10, 0});
    ExpectNear(child->WorldPosition().xy(), {100, 220});  // +x turned to +y, doubled
    child->SetWorldPosition({50, 50});
    ExpectNear(child->WorldPosition().xy(), {50, 50});
    ExpectNear(parent->WorldToLocal({50, 50}), child->LocalPosition().xy());

    // Becoming a rectangle node keeps the position.
    Vec3 before = child->LocalPosition();
    child->EnsureRect();
    ExpectNear(child->LocalPosition().xy(), before.xy());
}

TEST(LayoutTest, TreeEditsKeepOrderAndActivity) {
    Harness h;
    Node* a = h.engine().CreateNode("a");
    Node* b = h.engine().CreateNode("b");
    Node* c = a->AddChild("c");
    a->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    c->SetParent(b);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(h.root()->Find("b/c"), c);
    EXPECT_EQ(h.root()->Find("c"), c);
    a->SetParent(c);
    b->SetParent(a);  // would make a cycle: ignored
    EXPECT_EQ(b->parent(), h.root());
    c->SetSiblingIndex(0);
    EXPECT_EQ(c->SiblingIndex(), 0u);
}

}  // namespace
