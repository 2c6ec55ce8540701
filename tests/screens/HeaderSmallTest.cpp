// The world map's header bar: the star balance and the video button sit in
// the top row beside the back button, on the screen and clear of it.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/play/HeaderSmall.h"
#include "services/stars/StarPool.h"
#include "tests/screens/ScreenFlow.h"

namespace {

using engine::Vec2;

TEST(HeaderSmallTest, TheWorldMapShowsTheHeaderBarInItsTopRow) {
    engine::LogCapture quiet;
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{240, 320}, Vec2{2048, 1536}}) {
        flow.Open(Scenes::kWorldMap, screen);
        std::vector<HeaderSmall*> headers;
        flow.harness().root()->GetComponentsInChildren(headers);
        ASSERT_EQ(headers.size(), 1u);
        HeaderSmall* h = headers[0];
        ASSERT_NE(h->videoButton, nullptr);
        ASSERT_NE(h->endPosTran, nullptr);
        ASSERT_NE(h->starPool, nullptr);
        const engine::Node* back = flow.Find("BackButton");
        Vec2 b = screens_test::ScreenFlow::CenterOf(back);
        Vec2 v = screens_test::ScreenFlow::CenterOf(h->videoButton->node());
        Vec2 s = screens_test::ScreenFlow::CenterOf(h->endPosTran);
        float scale = back->WorldTransform().UniformScale();
        // One row with the back button, left to right: back, video, stars.
        EXPECT_NEAR(v.y, b.y, 1);
        EXPECT_NEAR(s.y, b.y, 1);
        EXPECT_GT(v.x - b.x, 200 * scale);
        EXPECT_GT(s.x - v.x, 150 * scale);
        EXPECT_LT(s.x + 125 * scale, screen.x);
        // The button is the one a tap reaches.
        EXPECT_EQ(flow.engine().events().HandlerAt(v),
                  static_cast<engine::PointerHandler*>(h->videoButton));
    }
}

}  // namespace
