// Pointer state per frame, the back key, and dispatch to UI handlers.
#include <gtest/gtest.h>

#include "engine/AlphaGroup.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Shape.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

Node* MakeButton(Engine& e, const char* name, Vec2 at, int* clicks) {
    Node* n = e.CreateNode(name);
    n->SetSize({200, 100});
    n->SetAnchoredPosition(at - Vec2{540, 960});
    n->AddComponent<Shape>()->raycastTarget = true;
    n->AddComponent<Button>()->AddOnClick([clicks] { ++*clicks; });
    return n;
}

TEST(InputTest, PointerStateIsPerFrame) {
    Harness h;
    Input& in = h.engine().input();
    h.Down({10, 20});
    EXPECT_TRUE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), (Vec2{10, 20}));
    h.Move({30, 40});
    EXPECT_FALSE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    h.Up({30, 40});
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
    h.Step();
    EXPECT_FALSE(in.PointerUp());
    h.Back();
    EXPECT_TRUE(in.BackPressed());
    h.Step();
    EXPECT_FALSE(in.BackPressed());
}

TEST(InputTest, ClicksGoToTheTopmostButtonUnderThePointer) {
    Harness h;
    int under = 0, over = 0;
    MakeButton(h.engine(), "under", {540, 960}, &under);
    Node* top = MakeButton(h.engine(), "over", {600, 960}, &over);
    h.Tap({560, 960});  // both overlap here; the later sibling is on top
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    h.Tap({460, 960});  // only the lower one
    EXPECT_EQ(under, 1);

    // Pressed, dragged off and released elsewhere: no click.
    h.Drag({{600, 960}, {900, 1500}}, 0.1);
    EXPECT_EQ(over, 1);

    // An alpha group that blocks raycasts lets the press fall through.
    top->AddComponent<AlphaGroup>()->blocksRaycasts = false;
    h.Tap({560, 960});
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);

    h.engine().events().enabled = false;
    h.Tap({460, 960});
    EXPECT_EQ(under, 2);
}

TEST(InputTest, APressedButtonShrinksAndRestores) {
    Harness h;
    int clicks = 0;
    Node* b = MakeButton(h.engine(), "b", {540, 960}, &clicks);
    h.Down({540, 960});
    EXPECT_LT(b->LocalScale().x, 1.f);
    h.Up({540, 960});
    EXPECT_FLOAT_EQ(b->LocalScale().x, 1.f);
    EXPECT_EQ(clicks, 1);
    b->GetComponent<Button>()->interactable = false;
    h.Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
