// Fitting the 1080x1920 layout to other screens: bars beyond the allowed
// ratios, the game area, the safe panel, and when a fit runs at all.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Shape.h"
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

// The authored structure (Create) on the engine's own screen: the canvas is
// scaled like a canvas scaler, the layout frame keeps the reference size,
// backgrounds are widened over the panel and drawing layers over the
// whole screen.
struct FittedRootTest : ::testing::Test {
    Harness h;
    UI::ScreenFit* fit = nullptr;
    void SetUp() override {
        engine::Log::SetStderr(false);
        fit = UI::ScreenFit::Create(h.root(), "Canvas", {0.2f, 0.3f, 0.4f, 1});
    }
    void TearDown() override { engine::Log::SetStderr(true); }
    void Resize(Vec2 size) {
        h.engine().SetScreenSize(size);
        h.Step();
    }
};

TEST_F(FittedRootTest, TheCanvasScalesTheReferenceOntoTheScreen) {
    EXPECT_EQ(fit->Canvas->Size(), (Vec2{1080, 1920}));
    EXPECT_EQ(fit->Canvas->LocalScale().x, 1);
    Resize({540, 960});
    EXPECT_EQ(fit->Canvas->Size(), (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(fit->Canvas->LocalScale().x, 0.5f);
    EXPECT_EQ(fit->LayoutToScreen({1080, 1920}), (Vec2{540, 960}));

    Resize({2048, 1536});  // 2560 x 1920 canvas units, 0.8 px each
    EXPECT_EQ(fit->Canvas->Size(), (Vec2{2560, 1920}));
    EXPECT_FLOAT_EQ(fit->Canvas->LocalScale().x, 0.8f);
    EXPECT_TRUE(fit->LeftEdge->activeSelf());
    EXPECT_EQ(fit->LeftEdge->Size(), (Vec2{560, 1920}));  // the whole height
    EXPECT_EQ(fit->LeftEdge->GetComponent<engine::Shape>()->color,
              (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    // The left bar covers the screen from its edge to the game area.
    Vec2 barInner = fit->LeftEdge->WorldTransform().Apply({fit->LeftEdge->Rect().xMax(), 0});
    Vec2 gameLeft = fit->GameArea->WorldTransform().Apply({fit->GameArea->Rect().x, 0});
    EXPECT_NEAR(barInner.x, gameLeft.x, 0.8f);
    EXPECT_NEAR(fit->LeftEdge->WorldTransform().Apply({fit->LeftEdge->Rect().x, 0}).x, 0, 1e-3);
    EXPECT_EQ(fit->LayoutToScreen({540, 960}), (Vec2{1024, 768}));
}

TEST_F(FittedRootTest, OnlyLayersThatPaintTheFrameCoverThePanel) {
    engine::Node* layout = fit->Layout;
    engine::Node* sky = layout->AddChild("Sky");
    sky->StretchToParent();
    sky->AddComponent<engine::Shape>();
    engine::Node* hitArea = layout->AddChild("HitArea");  // transparent: keeps the frame
    hitArea->StretchToParent();
    hitArea->AddComponent<engine::Shape>()->color = {0, 0, 0, 0};
    engine::Node* dialogs = layout->AddChild("Dialogs");  // a drawing layer
    dialogs->StretchToParent();
    dialogs->AddComponent<engine::Canvas>();
    engine::Node* margin = layout->AddChild("Inset");  // stretched with its own margin
    margin->StretchToParent();
    margin->SetSizeDelta({-100, -100});
    margin->AddComponent<engine::Shape>();
    engine::Node* box = layout->AddChild("Box");
    box->SetSize({200, 200});
    box->AddComponent<engine::Shape>();

    Resize({1080, 2520});
    const float tall = 1080 * 2436.f / 1125;
    EXPECT_EQ(layout->Size(), (Vec2{1080, 1920}));
    EXPECT_NEAR(sky->Size().y, tall, 1e-2);
    EXPECT_NEAR(dialogs->Size().y, 2520, 1e-2);  // a layer: the whole screen
    EXPECT_NEAR(margin->Size().y, tall - 100, 1e-2);
    EXPECT_EQ(hitArea->Size(), (Vec2{1080, 1920}));
    EXPECT_EQ(box->Size(), (Vec2{200, 200}));
    // Back to the reference: everything as authored.
    Resize({1080, 1920});
    EXPECT_EQ(sky->Size(), (Vec2{1080, 1920}));
    EXPECT_EQ(margin->Size(), (Vec2{980, 1820}));
    // A layer added later is widened on the next frame.
    Resize({2048, 1536});
    engine::Node* late = layout->AddChild("Late");
    late->StretchToParent();
    late->AddComponent<engine::Shape>();
    h.Step();
    EXPECT_EQ(late->Size(), (Vec2{1440, 1920}));
    EXPECT_NEAR(dialogs->Size().x, 2560, 1e-2);
    EXPECT_NEAR(dialogs->Size().y, 1920, 1e-2);
    EXPECT_NEAR(dialogs->AnchoredPosition().x, 0, 1e-2);
}

TEST_F(FittedRootTest, TinyAndExtremeScreensNeverBreakTheFit) {
    for (Vec2 size : {Vec2{1, 1}, Vec2{0, 0}, Vec2{1080, 0}, Vec2{0, 1920}, Vec2{3000, 300},
                      Vec2{300, 3000}, Vec2{1, 100000}}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Resize(size);
        Vec2 p = fit->LayoutToScreen({540, 960});
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_EQ(fit->Layout->Size(), (Vec2{1080, 1920}));
    }
    Resize({3000, 300});  // 10:1: side bars, the layout in the middle
    EXPECT_TRUE(fit->LeftEdge->activeSelf());
    EXPECT_NEAR(fit->LayoutToScreen({540, 960}).x, 1500, 1e-2);
    Resize({300, 3000});  // 1:10: top and bottom bars
    EXPECT_TRUE(fit->TopEdge->activeSelf());
    EXPECT_NEAR(fit->LayoutToScreen({540, 960}).y, 1500, 1e-2);
}

}  // namespace
