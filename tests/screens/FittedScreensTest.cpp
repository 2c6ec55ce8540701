// Every screen on a fitted root (UI::ScreenFit through Scenes::Fitted): the
// structure, filler bars in the world's tone beyond the allowed ratios, a
// layout that keeps its reference size when the screen is resized, taps and
// swipes that land where things are drawn after a resize, and tiny or
// extreme screens that render without trouble.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "game/play/MainController.h"
#include "game/screens/SnapScroll.h"
#include "game/wheel/Pan.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/screens/ScreenFlow.h"
#include "ui/fit/ScreenFit.h"

namespace {

using engine::Vec2;

struct FittedScreensTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};

    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override { engine::Log::SetStderr(true); }

    UI::ScreenFit* Fit() { return Scenes::CurrentFit(flow.engine()); }
    void Resize(Vec2 size) {
        flow.engine().SetScreenSize(size);
        flow.harness().Step();
    }
    // Where a point of the reference layout is on the screen now.
    Vec2 Screen(Vec2 reference) { return Fit()->LayoutToScreen(reference); }
};

TEST_F(FittedScreensTest, EveryScreenIsBuiltInAFittedLayoutFrame) {
    for (int scene :
         {Scenes::kHome, Scenes::kWorldMap, Scenes::kLevelSelect, Scenes::kPlay, Scenes::kMenu}) {
        SCOPED_TRACE(scene);
        flow.Open(scene);
        UI::ScreenFit* fit = Fit();
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->node()->name(), Scenes::kCanvasName);
        EXPECT_TRUE(fit->Check());
        ASSERT_NE(fit->SafeArea, nullptr);
        ASSERT_NE(fit->Layout, nullptr);
        EXPECT_EQ(fit->Layout->Size(), (Vec2{1080, 1920}));
        // On the reference screen the layout is the screen itself.
        EXPECT_EQ(Screen({0, 0}), (Vec2{0, 0}));
        EXPECT_EQ(Screen({1080, 1920}), (Vec2{1080, 1920}));
        for (engine::Shape* edge : fit->EdgeShapes()) {
            ASSERT_NE(edge, nullptr);
            EXPECT_FALSE(edge->node()->activeSelf());  // no bars on 9:16
        }
    }
}

TEST_F(FittedScreensTest, BarsBeyondTheRatiosTakeTheWorldsTone) {
    flow.Open(Scenes::kHome);
    Resize({2048, 1536});
    UI::ScreenFit* fit = Fit();
    auto edges = fit->EdgeShapes();
    EXPECT_TRUE(edges[0]->node()->activeSelf());
    EXPECT_TRUE(edges[1]->node()->activeSelf());
    EXPECT_FALSE(edges[2]->node()->activeSelf());
    EXPECT_EQ(fit->LeftEdge->Size(), (Vec2{560, 1920}));
    EXPECT_EQ(fit->GameArea->Size(), (Vec2{1440, 1920}));
    for (engine::Shape* e : {edges[0], edges[1]}) {
        // Not a black void: a darker shade of the sky.
        EXPECT_GT(e->color.r + e->color.g + e->color.b, 0.3f);
        EXPECT_FLOAT_EQ(e->color.a, 1);
    }
    // The sky fills the whole panel, wider than the layout.
    engine::Node* sky = fit->Layout->Find("Background");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->Size(), (Vec2{1440, 1920}));
    // The dialogs' dim layer covers the bars too.
    engine::Node* dim = fit->Layout->Find("DialogOverlay");
    ASSERT_NE(dim, nullptr);
    EXPECT_NEAR(dim->Size().x, 2560, 1e-2);
    EXPECT_NEAR(dim->Size().y, 1920, 1e-2);

    Resize({1080, 2520});
    EXPECT_FALSE(fit->LeftEdge->activeSelf());
    EXPECT_TRUE(fit->TopEdge->activeSelf());
    EXPECT_EQ(fit->TopEdge->Size(), (Vec2{1080, 91}));
    EXPECT_NEAR(sky->Size().y, 2338.56f, 0.05f);
    EXPECT_EQ(sky->Size().x, 1080);
}

TEST_F(FittedScreensTest, ResizingKeepsTheLayout) {
    flow.Open(Scenes::kHome);
    engine::Node* play = flow.Find("PlayButton");
    const Vec2 atReference = screens_test::ScreenFlow::CenterOf(play);
    for (Vec2 size :
         {Vec2{540, 960}, Vec2{2048, 1536}, Vec2{1080, 2520}, Vec2{1536, 2048}, Vec2{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Resize(size);
        // Same place in the layout, scaled and centred on the screen.
        const Vec2 at = screens_test::ScreenFlow::CenterOf(play);
        const Vec2 want = Screen(atReference);
        EXPECT_NEAR(at.x, want.x, 1e-2);
        EXPECT_NEAR(at.y, want.y, 1e-2);
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x, size.x);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, size.y);
        EXPECT_EQ(play->Size(), (Vec2{600, 180}));  // in layout units
    }
    // Landscape 2048x1536: 1920 layout units over 1536 pixels, centred.
    Resize({2048, 1536});
    const Vec2 centre = Screen({540, 960});
    EXPECT_NEAR(centre.x, 1024, 1e-3);
    EXPECT_NEAR(centre.y, 768, 1e-3);
    const Vec2 corner = Screen({0, 0});
    EXPECT_NEAR(corner.x, 1024 - 540 * 0.8f, 1e-2);
    EXPECT_NEAR(corner.y, 0, 1e-2);
}

// On a screen wider than the layout the world pages sit one visible width
// apart: the next page stays out of sight until the page turns, and a
// turned page lands in the middle of the screen.
TEST_F(FittedScreensTest, WorldPagesStayOutOfSightOnAWideScreen) {
    flow.Open(Scenes::kWorldMap);
    Resize({2048, 1536});
    flow.harness().Step();
    engine::Node* content = flow.Find("ScrollContent");
    ASSERT_NE(content, nullptr);
    const float scale = 1536.f / 1920.f;
    const float visibleRight = 1024 + 720 * scale;  // game area 1440 x 1920 units
    const Vec2 next = screens_test::ScreenFlow::CenterOf(content->Child(1));
    EXPECT_GE(next.x - 540 * scale, visibleRight - 0.5f);

    auto* snap = flow.Find("MainUI")->GetComponent<SnapScroll>();
    ASSERT_NE(snap, nullptr);
    snap->Next();
    flow.harness().Run(SnapScroll::kGlideSeconds + 0.1);
    EXPECT_NEAR(screens_test::ScreenFlow::CenterOf(content->Child(1)).x, 1024, 0.5);
    // Back to the reference screen: the page on show stays in place.
    Resize({1080, 1920});
    flow.harness().Step();
    EXPECT_NEAR(screens_test::ScreenFlow::CenterOf(content->Child(1)).x, 540, 0.5);
}

TEST_F(FittedScreensTest, TapsLandOnTheRightButtonsAfterAResize) {
    flow.Open(Scenes::kHome);
    Resize({2048, 1536});
    // A tap on a bar reaches nothing.
    flow.harness().Tap({100, 768});
    flow.harness().Run(0.5);
    EXPECT_EQ(flow.screen(), Scenes::kHome);
    // The Play pill, worked out from the layout alone: (540, 760).
    const Vec2 play = Screen({540, 760});
    EXPECT_NEAR(play.x, 1024, 1e-3);
    EXPECT_NEAR(play.y, 768 + (760 - 960) * 0.8f, 1e-2);
    flow.harness().Tap(play);
    flow.harness().Run(1);
    EXPECT_EQ(flow.screen(), Scenes::kWorldMap);

    // The world map was built for the landscape screen (1920x1080 layout).
    // A window grown to a tall phone: the back button in the top bar.
    ASSERT_EQ(Fit()->Layout->Size(), (Vec2{1920, 1080}));
    Resize({1080, 2520});
    flow.harness().Tap(Screen({110, 990}));
    flow.harness().Run(1);
    EXPECT_EQ(flow.screen(), Scenes::kHome);
}

TEST_F(FittedScreensTest, SwipesFollowTheWheelAfterAResize) {
    flow.Open(Scenes::kPlay);  // level 1: T, N and E; "net" and "ten"
    flow.harness().Run(0.8);
    ASSERT_TRUE(DialogController::instance->IsDialogShowing(DialogType::HowtoPlay));
    flow.harness().Back();
    flow.harness().Run(0.5);
    std::vector<Vec2> reference;
    for (auto& p : Pan::instance->letterPositions)
        reference.push_back(p.xy());
    auto letters = Pan::instance->panWord;
    ASSERT_EQ(reference.size(), 3u);

    Resize({720, 1280 + 400});  // narrower and relatively taller: scaled by 2/3
    auto path = [&](const std::string& word) {
        std::vector<Vec2> out;
        for (char ch : word)
            for (size_t k = 0; k < letters.size(); ++k)
                if (std::toupper(static_cast<unsigned char>(letters[k])) == ch)
                    out.push_back(Screen(reference[k]));
        return out;
    };
    flow.harness().Drag(path("NET"), 0.4);
    flow.harness().Run(0.8);
    flow.harness().Drag(path("TEN"), 0.4);
    flow.harness().Run(2.5);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Win));
    EXPECT_EQ(Prefs::unlockedLevel(), 1);
}

TEST_F(FittedScreensTest, TinyAndExtremeScreensRenderWithoutTrouble) {
    for (int scene :
         {Scenes::kHome, Scenes::kWorldMap, Scenes::kLevelSelect, Scenes::kPlay, Scenes::kMenu}) {
        flow.Open(scene);
        for (Vec2 size : {Vec2{1, 1}, Vec2{0, 0}, Vec2{1080, 0}, Vec2{3000, 300}, Vec2{300, 3000},
                          Vec2{1, 1920}, Vec2{1080, 1920}}) {
            SCOPED_TRACE(testing::Message() << scene << ": " << size.x << "x" << size.y);
            Resize(size);
            flow.harness().Tap({size.x / 2, size.y / 2});
            flow.harness().Drag({{size.x / 3, size.y / 3}, {size.x / 2, size.y / 2}}, 0.1);
            flow.harness().Step(2);
            platform::SoftwareRenderer r(std::max(1, int(size.x)), std::max(1, int(size.y)));
            flow.engine().SetTextMeasurer(&r);
            flow.engine().Render(r);
            flow.engine().SetTextMeasurer(nullptr);
            ASSERT_EQ(r.Width(), std::max(1, int(size.x)));
        }
        // Back to the reference screen: the layout is whole again.
        EXPECT_EQ(Fit()->Layout->Size(), (Vec2{1080, 1920}));
    }
}

}  // namespace
