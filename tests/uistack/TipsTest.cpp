// The shared tips on the tips layer: CommonTip's fade timing and reuse,
// WaitTip's show / hide with its input-holding backdrop, and the QR-code
// dialog drawing exactly the module matrix of its text.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "engine/AlphaGroup.h"
#include "engine/EventSystem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/support/Harness.h"
#include "ui/stack/UIModT.h"
#include "ui/tips/CommonTip.h"
#include "ui/tips/ModTip.h"
#include "ui/tips/QRCode.h"
#include "ui/tips/QRCodeDialog.h"
#include "ui/tips/WaitTip.h"

namespace {

class MenuMod : public UIModT<MenuMod> {};

class TipsTest : public ::testing::Test {
protected:
    void SetUp() override { layer = UI::ModTip::Create(h.root()); }

    testing_support::Harness h;
    UI::ModTip* layer = nullptr;
};

float OutSine(float t) {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}

TEST_F(TipsTest, CommonTipFadesInStaysFadesOutThenHides) {
    CommonTip::Show("已复制到剪贴板");
    CommonTip* tip = CommonTip::instance;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->node()->parent(), layer->node());
    EXPECT_EQ(tip->CurrentText(), "已复制到剪贴板");
    EXPECT_FLOAT_EQ(tip->Alpha(), 0);

    // Sampled away from the phase boundaries, 20 frames a second.
    struct Sample {
        double at;
        float alpha;
        bool showing;
    };
    const Sample samples[] = {
        {0.05, OutSine(0.25f), true},
        {0.10, OutSine(0.5f), true},
        {0.30, 1, true},
        {1.35, 1, true},
        {1.50, 1 - OutSine(0.1f / 0.6f), true},
        {1.70, 1 - OutSine(0.5f), true},
        {1.95, 1 - OutSine(0.55f / 0.6f), true},
        {2.05, 0, false},
    };
    double now = 0;
    for (const auto& s : samples) {
        h.Run(s.at - now, 0.05);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(tip->Alpha(), s.alpha, 1e-3);
        EXPECT_EQ(tip->IsShowing(), s.showing);
    }
}

TEST_F(TipsTest, CommonTipIsSharedAndRestartsWithANewText) {
    CommonTip::Show("first");
    CommonTip* tip = CommonTip::instance;
    h.Run(1.5, 0.05);
    CommonTip::Show("second");
    EXPECT_EQ(CommonTip::instance, tip);
    EXPECT_EQ(tip->CurrentText(), "second");
    EXPECT_FLOAT_EQ(tip->Alpha(), 0);
    // The new showing has the whole timing again.
    h.Run(1.3, 0.05);
    EXPECT_TRUE(tip->IsShowing());
    EXPECT_NEAR(tip->Alpha(), 1, 1e-3);
    h.Run(0.8, 0.05);
    EXPECT_FALSE(tip->IsShowing());
    // Shown again after hiding: the same object comes back.
    CommonTip::Show("third");
    EXPECT_EQ(CommonTip::instance, tip);
    EXPECT_TRUE(tip->IsShowing());
}

TEST_F(TipsTest, TipsNeedTheTipsLayer) {
    h.engine().Destroy(layer->node());
    h.Step();
    ASSERT_EQ(UI::ModTip::Ins, nullptr);
    EXPECT_EQ(CommonTip::instance, nullptr);
    engine::LogCapture capture;
    engine::Log::SetStderr(false);
    CommonTip::Show("lost");
    WaitTip::Show();
    engine::Log::SetStderr(true);
    EXPECT_EQ(CommonTip::instance, nullptr);
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_TRUE(capture.Contains("CommonTip"));
    EXPECT_TRUE(capture.Contains("WaitTip"));
}

TEST_F(TipsTest, WaitTipHoldsPressesWhileShownAndTurns) {
    WaitTip::Hide();  // nothing to hide yet
    WaitTip::Show();
    WaitTip* wait = WaitTip::instance;
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(WaitTip::IsShowing());
    engine::Node* hit = h.engine().events().Raycast({100, 1800});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == wait->node() || hit->IsDescendantOf(wait->node()));

    engine::Node* ring = wait->node()->Find("Card/Ring");
    h.Run(0.25, 0.05);
    EXPECT_NEAR(ring->LocalRotation(), std::numbers::pi_v<float> / 2, 1e-3);

    WaitTip::Show();  // a second Show keeps one indicator
    WaitTip::Hide();
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_EQ(h.engine().events().Raycast({100, 1800}), nullptr);
    WaitTip::Show();
    EXPECT_EQ(WaitTip::instance, wait);
    EXPECT_TRUE(WaitTip::IsShowing());
}

// Whether the world point `p` lies inside one of the dark run rectangles.
bool Covered(engine::Node* code, engine::Vec2 p) {
    for (auto& run : code->children()) {
        engine::Vec2 local = run->WorldToLocal(p);
        engine::RectF r = run->Rect();
        if (local.x > r.x && local.x < r.x + r.w && local.y > r.y && local.y < r.y + r.h)
            return true;
    }
    return false;
}

TEST_F(TipsTest, QRCodeDialogDrawsTheModuleMatrix) {
    auto* menu = h.root()->AddChild("Menu")->AddComponent<MenuMod>();
    const std::string url = "https://feedback.example/ticket?id=42&lang=zh";
    UIGroup* group = QRCodeDialog::Show(*menu, url);
    ASSERT_EQ(group->Items.size(), 2u);
    EXPECT_EQ(group->Items[0].Instance->name(), "AlphaBg");
    QRCodeDialog* dialog = QRCodeDialog::Ins;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Text(), url);
    engine::Node* code = dialog->Code();
    ASSERT_NE(code, nullptr);

    std::optional<QRCode> qr = QRCode::Encode(url);
    ASSERT_TRUE(qr);
    const int w = qr->Width();
    const float m = dialog->ModuleSize();
    // Every module centre, walked from the top-left corner of the code on
    // screen, is covered by a dark rectangle exactly when the module is dark.
    engine::Vec2 topLeft = code->WorldPosition().xy() + engine::Vec2{-m * w / 2, m * w / 2};
    int mismatches = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Vec2 p = topLeft + engine::Vec2{(x + 0.5f) * m, -(y + 0.5f) * m};
            if (Covered(code, p) != qr->Dark(x, y)) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    // The finder patterns sit top-left, top-right and bottom-left on screen:
    // a dark centre inside a light ring.
    for (auto [fx, fy] : {std::pair{3, 3}, std::pair{w - 4, 3}, std::pair{3, w - 4}}) {
        engine::Vec2 c = topLeft + engine::Vec2{(fx + 0.5f) * m, -(fy + 0.5f) * m};
        EXPECT_TRUE(Covered(code, c));
        EXPECT_FALSE(Covered(code, c + engine::Vec2{2 * m, 0}));
    }
    // Whole units per module, the quiet zone inside the white plate.
    EXPECT_EQ(m, std::floor(m));
    EXPECT_LE(m * (w + 2 * QRCodeDialog::kQuietModules), QRCodeDialog::kCodeSize);

    // Closing goes back on the stack; showing again reuses the pooled dialog.
    dialog->Close();
    EXPECT_TRUE(menu->Pages.empty());
    EXPECT_EQ(QRCodeDialog::Ins, nullptr);
    QRCodeDialog::Show(*menu, "x");
    EXPECT_EQ(QRCodeDialog::Ins, dialog);
    EXPECT_EQ(dialog->Text(), "x");
    EXPECT_NE(dialog->Code(), code);
}

TEST_F(TipsTest, QRCodeDialogRendersBlackModulesOnWhite) {
    engine::Node* menuNode = h.root()->AddChild("Menu");
    menuNode->StretchToParent();
    auto* menu = menuNode->AddComponent<MenuMod>();
    const std::string url = "https://example.org/user/center";
    QRCodeDialog::Show(*menu, url);
    h.Step();
    platform::SoftwareRenderer renderer(1080, 1920);
    h.engine().Render(renderer);

    std::optional<QRCode> qr = QRCode::Encode(url);
    ASSERT_TRUE(qr);
    const int w = qr->Width();
    const float m = QRCodeDialog::Ins->ModuleSize();
    engine::Node* code = QRCodeDialog::Ins->Code();
    engine::Vec2 topLeft = code->WorldPosition().xy() + engine::Vec2{-m * w / 2, m * w / 2};
    // The red channel of the pixel at a reference-space point (y up).
    auto red = [&](engine::Vec2 p) {
        size_t x = static_cast<size_t>(p.x), y = static_cast<size_t>(1920 - p.y);
        return static_cast<int>(renderer.Pixels()[y * 1080 + x] & 0xFF);
    };
    int wrong = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            int r = red(topLeft + engine::Vec2{(x + 0.5f) * m, -(y + 0.5f) * m});
            if (qr->Dark(x, y) ? r > 40 : r < 215) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // The quiet zone left of the code is white.
    EXPECT_GT(red(topLeft + engine::Vec2{-2 * m, -3.5f * m}), 215);
}

TEST(QRCodeTest, EncodesTextsThatFit) {
    EXPECT_FALSE(QRCode::Encode(""));
    EXPECT_FALSE(QRCode::Encode(std::string(4000, 'a')));  // past version 40
    auto small = QRCode::Encode("hello");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width(), 21);  // version 1
    auto longer = QRCode::Encode(std::string(200, 'b'));
    ASSERT_TRUE(longer);
    EXPECT_GT(longer->Width(), 21);
    EXPECT_EQ((longer->Width() - 17) % 4, 0);
}

}  // namespace
