// Fitting the 1080x1920 layout to other screens: bars beyond the allowed
// ratios, the game area, the safe panel, and when a fit runs at all.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/support/Harness.h"
#include "ui/fit/ScreenFit.h"

using engine::RectF;
using engine::Vec2;
using testing_support::Harness;

namespace {

struct ScreenFitTest : ::testing::Test {
    Harness h;
    Vec2 screen{1080, 1920};
    RectF safe{0, 0, 0, 0};
    bool customSafe = false;
    UI::ScreenFit* fit = nullptr;

    void SetUp() override {
        UI::ScreenFit::screenPixels = [this] { return screen; };
        UI::ScreenFit::safeAreaPixels = [this] {
            return customSafe ? safe : RectF{0, 0, screen.x, screen.y};
        };
        engine::Node* canvas = h.engine().CreateNode("Canvas");
        canvas->StretchToParent();
        auto edge = [&](const char* name, Vec2 aMin, Vec2 aMax) {
            engine::Node* n = canvas->AddChild(name);
            n->SetAnchors(aMin, aMax);
            n->SetSize({100, 100});
            return n;
        };
        engine::Node* game = canvas->AddChild("GameArea");
        engine::Node* panel = game->AddChild("Safe");
        fit = canvas->AddComponent<UI::ScreenFit>();
        fit->Canvas = canvas;
        fit->GameArea = game;
        fit->SafeArea = panel;
        fit->LeftEdge = edge("Left", {0, 0}, {0, 1});
        fit->RightEdge = edge("Right", {1, 0}, {1, 1});
        fit->TopEdge = edge("Top", {0, 1}, {1, 1});
        fit->BottomEdge = edge("Bottom", {0, 0}, {1, 0});
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        engine::Log::SetStderr(true);
        UI::ScreenFit::screenPixels = nullptr;
        UI::ScreenFit::safeAreaPixels = nullptr;
    }
};

TEST_F(ScreenFitTest, BarsAndGameAreaForTypicalScreens) {
    struct Case {
        Vec2 screen;
        bool topBottom, leftRight;
        float bar;
        Vec2 game;
    };
    for (const Case& c : {
             Case{{1080, 2280}, false, false, 0, {1080, 2280}},
             Case{{1080, 2520}, true, false, 91, {1080, 1080 * 2436.f / 1125}},
             Case{{1536, 2048}, false, false, 0, {1440, 1920}},
             Case{{2048, 1536}, false, true, 560, {1440, 1920}},
             Case{{1080, 1920}, false, false, 0, {1080, 1920}},
         }) {
        screen = c.screen;
        fit->Fit();
        EXPECT_EQ(fit->TopEdge->activeSelf(), c.topBottom) << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(fit->BottomEdge->activeSelf(), c.topBottom);
        EXPECT_EQ(fit->LeftEdge->activeSelf(), c.leftRight);
        EXPECT_EQ(fit->RightEdge->activeSelf(), c.leftRight);
        if (c.topBottom) {
            EXPECT_FLOAT_EQ(fit->TopEdge->Size().y, c.bar);
        }
        if (c.leftRight) {
            EXPECT_FLOAT_EQ(fit->LeftEdge->Size().x, c.bar);
        }
        EXPECT_NEAR(fit->GameArea->Size().x, c.game.x, 1e-2);
        EXPECT_NEAR(fit->GameArea->Size().y, c.game.y, 1e-2);
        // With the whole screen safe, the panel keeps the reference layout.
        EXPECT_FLOAT_EQ(fit->SafeArea->LocalScale().x, 1);
    }
}

TEST_F(ScreenFitTest, FitsOnTheFrameAfterEnablingAndThenOnlyOnSizeChanges) {
    engine::LogCapture log;
    screen = {1080, 2520};
    h.Step();
    EXPECT_TRUE(log.Contains("ScreenFit: 1080 x 2520"));
    log.Clear();
    h.Step(3);
    EXPECT_FALSE(log.Contains("ScreenFit:"));  // unchanged: nothing to do
    screen = {2048, 1536};
    h.Step();
    EXPECT_TRUE(log.Contains("ScreenFit: 2048 x 1536"));
    EXPECT_TRUE(fit->LeftEdge->activeSelf());
    EXPECT_FALSE(fit->TopEdge->activeSelf());  // the old bars were hidden
}

TEST_F(ScreenFitTest, TheSafePanelShrinksIntoTheSafeArea) {
    screen = {1080, 2280};
    customSafe = true;
    safe = {0, 100, 1080, 2080};  // a notch of 100 px at top and bottom
    fit->Fit();
    // 2080 / 1920 tall but only 1080 wide: width limits, k = 1.
    EXPECT_FLOAT_EQ(fit->SafeArea->LocalScale().x, 1);
    EXPECT_NEAR(fit->SafeArea->Size().y, 2080, 1e-3);

    safe = {60, 100, 960, 2080};  // narrower than the reference
    fit->lastSize = {};
    fit->Fit();
    float k = 960.f / 1080.f;
    EXPECT_NEAR(fit->SafeArea->LocalScale().x, k, 1e-5);
    EXPECT_NEAR(fit->SafeArea->Size().x, 1080, 1e-2);  // reference layout, scaled down
    EXPECT_NEAR(fit->SafeArea->AnchoredPosition().x, 0, 1e-3);

    fit->BottomMargin = false;  // the bottom inset is ignored
    safe = {0, 100, 1080, 2080};
    fit->lastSize = {};
    fit->Fit();
    EXPECT_NEAR(fit->SafeArea->Size().y, 2180, 1e-2);

    safe = {5000, 5000, 10, 10};  // nowhere near the game area
    fit->lastSize = {};
    fit->Fit();
    EXPECT_EQ(fit->SafeArea->Size(), (Vec2{0, 0}));
}

TEST_F(ScreenFitTest, ATallLimitFlatterThanTheWideOneIsRefused) {
    engine::LogCapture log;
    fit->Tall = {4, 3};
    screen = {1080, 2520};
    Vec2 before = fit->GameArea->Size();
    fit->Fit();
    EXPECT_TRUE(log.Contains("ScreenFit: Tall rate < Wide rate!"));
    EXPECT_EQ(fit->GameArea->Size(), before);
    EXPECT_EQ(fit->lastSize, (Vec2{0, 0}));
}

}  // namespace
