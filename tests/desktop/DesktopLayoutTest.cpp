// The desktop plug-in's screens laid out in the game's fitted space on
// screens of every shape: each card's buttons are on the screen, where the
// scripts' reference coordinates put them, and nothing on a card, on the
// banner or under the banner on the home screen overlaps. The back key on
// each card does the card's way out and never reaches the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/Node.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopPlugin.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/Harness.h"

namespace {

using engine::Node;
using engine::RectF;
using engine::Vec2;
using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeType;
using VelaPlugin::Desktop::DesktopOverlays;
using VelaPlugin::Desktop::DesktopPlugin;

constexpr Vec2 kScreens[] = {{240, 320}, {540, 960}, {1080, 1920}, {1920, 1080}};

struct Answers : NativeCallbackProxy {
    std::vector<std::pair<int32_t, std::string>> got;
    void onCallback(int32_t id, const std::string& content) override {
        got.emplace_back(id, content);
    }
    void onEvent(const std::string&, const std::string&) override {}
    std::string For(int32_t id) const {
        for (auto& [i, c] : got)
            if (i == id) return c;
        return "(none)";
    }
};

// A node's rectangle on the screen (no rotation on these screens).
RectF OnScreen(const Node* n) {
    const RectF r = n->Rect();
    const engine::Affine m = n->WorldTransform();
    const Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.xMax(), r.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Inside(const RectF& in, const RectF& out, float slack = 0.5f) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.xMax() <= out.xMax() + slack &&
           in.yMax() <= out.yMax() + slack;
}

bool Overlap(const RectF& a, const RectF& b) {
    constexpr float e = 0.01f;
    return a.x < b.xMax() - e && b.x < a.xMax() - e && a.y < b.yMax() - e && b.y < a.yMax() - e;
}

std::string Name(Vec2 s) {
    return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
}

struct Plugin {
    testing_support::Harness h;
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    std::shared_ptr<DesktopPlugin> plugin = std::make_shared<DesktopPlugin>();
    explicit Plugin(Vec2 screen) : h(screen) {
        plugin->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(answers)},
                     NativeType::Void);
    }
    void Call(const std::string& m, const VelaPlugin::NativeArgs& a) {
        plugin->Call(m, a, NativeType::Void);
    }
    DesktopOverlays& cards() { return plugin->Overlay(); }
    // Opens each kind of card in turn and hands it to `check`.
    template <class F>
    void EachCard(F check) {
        Call("showInterAds", {std::string("StartLevel"), int32_t{1}, int32_t{2}});
        h.Run(1.5);
        check("interstitial");
        cards().PressClose();
        h.Step(2);
        Call("showVideoAds", {std::string("shopDialog_star"), int32_t{3}, int32_t{4}});
        h.Run(0.5);
        check("video");
        cards().PressClose();
        h.Step(2);
        Call("order", {std::string(R"({"id":2,"name":"550 stars","usPrice":4.99,"cnPrice":30,)"
                                   R"("orderId":"x","count":1,"desc":"A pack of 550 stars"})"),
                       int32_t{5}});
        h.Run(0.5);
        check("payment");
        cards().PressCancel();
        h.Step(2);
        Call("restore", {std::string(R"({"id":4,"name":"Remove ads"})"), int32_t{6}});
        h.Run(0.5);
        check("restore");
        cards().PressCancel();
        h.Step(2);
    }
};

TEST(DesktopLayoutTest, EveryCardFitsTheScreenAndNothingOnItOverlaps) {
    engine::Log::SetStderr(false);
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        Plugin p(screen);
        const RectF whole{0, 0, screen.x, screen.y};
        const float k = DesktopOverlays::FitScale(screen);
        p.EachCard([&](const char* kind) {
            SCOPED_TRACE(kind);
            Node* modal = p.cards().Modal();
            ASSERT_NE(modal, nullptr);
            Node* card = modal->Find("Card");
            ASSERT_NE(card, nullptr);
            const RectF cardRect = OnScreen(card);
            EXPECT_TRUE(Inside(cardRect, whole));
            // The card keeps its reference size at the game's scale.
            EXPECT_NEAR(cardRect.w, DesktopOverlays::kCardSize.x * k, 0.5f);
            std::vector<std::pair<std::string, RectF>> parts;
            for (const auto& child : card->children()) {
                if (child->name() == "Shadow" || child->name() == "Face") continue;
                parts.emplace_back(child->name(), OnScreen(child.get()));
                EXPECT_TRUE(Inside(parts.back().second, cardRect)) << child->name();
            }
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                        << parts[i].first << " / " << parts[j].first;
            // Buttons sit where the reference coordinates of the scripts
            // put them through the game's fit (offsets from the centre).
            for (const char* name : {"CloseButton", "CancelButton", "ConfirmButton"}) {
                Node* b = card->Find(name);
                if (!b) continue;
                const Vec2 ref = std::string(name) == "CloseButton" ? DesktopOverlays::kClosePos
                                 : std::string(name) == "CancelButton"
                                     ? DesktopOverlays::kCancelPos
                                     : DesktopOverlays::kConfirmPos;
                const Vec2 want{screen.x / 2 + (ref.x - 540) * k, screen.y / 2 + (ref.y - 960) * k};
                EXPECT_NEAR(OnScreen(b).Center().x, want.x, 0.5f) << name;
                EXPECT_NEAR(OnScreen(b).Center().y, want.y, 0.5f) << name;
            }
        });
    }
    engine::Log::SetStderr(true);
}

TEST(DesktopLayoutTest, TheBannerSpansTheBottomAndItsBadgeClearsItsText) {
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        Plugin p(screen);
        p.Call("showBannerAds", {std::string("home")});
        p.h.Step();
        Node* banner = p.cards().Space()->Find("Banner");
        ASSERT_NE(banner, nullptr);
        const RectF r = OnScreen(banner);
        const float k = DesktopOverlays::FitScale(screen);
        EXPECT_NEAR(r.x, 0, 0.5f);
        EXPECT_NEAR(r.y, 0, 0.5f);
        EXPECT_NEAR(r.w, screen.x, 0.5f);
        EXPECT_NEAR(r.h, DesktopOverlays::kBannerHeight * k, 0.5f);
        const RectF badge = OnScreen(banner->Find("Badge"));
        const RectF label = OnScreen(banner->Find("Label"));
        EXPECT_TRUE(Inside(badge, r));
        EXPECT_TRUE(Inside(label, r));
        EXPECT_FALSE(Overlap(badge, label));
    }
}

// The banner over the real home screen covers none of its buttons.
TEST(DesktopLayoutTest, TheBannerCoversNoButtonOfTheHomeScreen) {
    engine::Log::SetStderr(false);
    for (Vec2 screen : kScreens) {
        SCOPED_TRACE(Name(screen));
        engine::SettingsStore store;
        screens_test::ScreenFlow flow(store);
        flow.Boot({}, screen);
        ASSERT_TRUE(flow.WaitForHome());
        flow.harness().Step(2);
        DesktopOverlays& cards = flow.platform()->Plugin().Overlay();
        ASSERT_TRUE(cards.BannerShowing());
        const RectF banner = OnScreen(cards.Space()->Find("Banner"));
        const RectF whole{0, 0, screen.x, screen.y};
        int buttons = 0;
        flow.engine().ForEachNode([&](Node& n) {
            if (!n.GetComponent<engine::Button>() || !n.hasRect()) return;
            if (n.IsDescendantOf(cards.Layer())) return;
            ++buttons;
            const RectF r = OnScreen(&n);
            EXPECT_TRUE(Inside(r, whole)) << n.name();
            EXPECT_FALSE(Overlap(r, banner)) << n.name();
        });
        EXPECT_GE(buttons, 5);
    }
    engine::Log::SetStderr(true);
}

// Back on a card: Close on an ad (a video closed early pays nothing; an
// interstitial only once it can be closed), Cancel on the store's screens;
// the game reads no back press while a card is up.
TEST(DesktopLayoutTest, BackDoesTheCardsWayOutAndNeverReachesTheGame) {
    Plugin p({1080, 1920});
    struct GameBack : engine::Behaviour {
        int seen = 0;
        void Update() override { seen += engine().input().BackPressed(); }
    };
    auto* game = p.h.root()->AddChild("Game")->AddComponent<GameBack>();
    p.h.Step();

    p.Call("showVideoAds", {std::string("v"), int32_t{3}, int32_t{4}});
    p.h.Run(1);
    p.h.Back();
    p.h.Step(2);
    EXPECT_FALSE(p.cards().IsShowing());
    EXPECT_EQ(p.answers->For(4), R"({"Status":false})");

    p.Call("showInterAds", {std::string("i"), int32_t{1}, int32_t{2}});
    p.h.Step();
    p.h.Back();  // not closable yet
    p.h.Step(2);
    EXPECT_EQ(p.cards().Showing(), DesktopOverlays::Kind::Interstitial);
    p.h.Run(1.5);
    p.h.Back();
    p.h.Step(2);
    EXPECT_FALSE(p.cards().IsShowing());
    EXPECT_EQ(p.answers->For(2), "{}");

    p.Call("order", {std::string(R"({"id":2,"name":"x","orderId":"o"})"), int32_t{5}});
    p.h.Step();
    p.h.Back();
    p.h.Step(2);
    EXPECT_FALSE(p.cards().IsShowing());
    EXPECT_EQ(p.answers->For(5), "");
    EXPECT_EQ(game->seen, 0);

    // With no card up the back key is the game's.
    p.h.Back();
    p.h.Step();
    EXPECT_EQ(game->seen, 1);
}

}  // namespace
