// Renders the desktop plug-in's screens over a stand-in game screen to PNG
// files: the interstitial (waiting, then closable), the rewarded video
// (counting down, then earned), the payment and restore screens, and the
// banner with native and float placeholders.
// Usage: desktop_screenshots [OUTPUT_DIR [WIDTHxHEIGHT]] (default: the
// current directory, the 1080x1920 reference screen).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "platform/desktop/DesktopPlugin.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/Screenshot.h"

namespace {

using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeType;
using VelaPlugin::Desktop::DesktopPlugin;

// Both callbacks do nothing because the pictures depend only on what the overlay draws. The
// plug-in's results and events can therefore be dropped, and main drives the screens itself
// through the overlay's Press calls.
struct Quiet : NativeCallbackProxy {
    void onCallback(int32_t, const std::string&) override {}
    void onEvent(const std::string&, const std::string&) override {}
};

// Something game-like underneath, to show the dimming: a sky over the
// whole screen and a few buttons in the game's fitted reference layout.
void BuildBackdrop(engine::Engine& e) {
    engine::Node* sky = e.CreateNode("Backdrop");
    sky->StretchToParent();
    auto* s = sky->AddComponent<engine::Shape>();
    s->gradient = true;
    s->color = engine::Color::Hex(0x2E6FA8);
    s->topColor = engine::Color::Hex(0x8FD3F4);
    const engine::Vec2 screen = e.screenSize();
    // The scale is applied once, to the Layout node. Sizes and positions below it stay in
    // reference units whatever output size was asked for, while the sky stretches over the whole
    // screen separately.
    const float k = VelaPlugin::Desktop::DesktopOverlays::FitScale(screen);
    engine::Node* bg = sky->AddChild("Layout");
    bg->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    bg->SetSize(engine::Engine::kReferenceSize);
    bg->SetLocalScale({k, k, 1});
    for (int i = 0; i < 3; ++i) {
        engine::Node* b = bg->AddChild("Button");
        b->SetSize({640, 150});
        // Gives y = 300, 80 and -140 for the three buttons. With a height of 150 and a pitch of
        // 220, a gap of 70 stays between neighbours.
        b->SetAnchoredPosition({0, 300.f - 220.f * float(i)});
        auto* sh = b->AddComponent<engine::Shape>();
        // Half of the button height of 150, which rounds the ends fully. Change the two together.
        sh->radius = 75;
        sh->color = engine::Color::Hex(0xF2994A);
        engine::Node* l = b->AddChild("Label");
        l->StretchToParent();
        auto* t = l->AddComponent<engine::Text>();
        t->text = i == 0 ? "Play" : i == 1 ? "Shop" : "Settings";
        t->style.font = "Sans-Bold";
        t->style.size = 60;
        t->color = {1, 1, 1, 1};
    }
    engine::Node* title = bg->AddChild("Title");
    title->SetSize({900, 200});
    title->SetAnchoredPosition({0, 650});
    auto* t = title->AddComponent<engine::Text>();
    t->text = "Word Connect";
    t->style.font = "Sans-Bold";
    t->style.size = 110;
    t->color = {1, 1, 1, 1};
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(dir);
    engine::Log::SetStderr(false);
    testing_support::UseProjectAssets();
    engine::Vec2 screen = engine::Engine::kReferenceSize;
    if (argc > 2) {
        int w = 0, hgt = 0;
        // Both numbers must parse and be positive, so "1080x" (one number read) and "0x1920" are
        // rejected. Exit code 2 marks a bad argument, apart from the 1 returned when a picture
        // fails.
        if (std::sscanf(argv[2], "%dx%d", &w, &hgt) != 2 || w <= 0 || hgt <= 0) {
            std::fprintf(stderr, "desktop_screenshots: bad screen size %s\n", argv[2]);
            return 2;
        }
        screen = {float(w), float(hgt)};
    }
    testing_support::Harness h(screen);
    // The renderer gets the same size as the harness screen, so the picture covers exactly the
    // area the engine lays out.
    platform::SoftwareRenderer renderer(int(screen.x), int(screen.y));
    // Set before the first text node is built, so text is measured by the same renderer that later
    // draws it.
    h.engine().SetTextMeasurer(&renderer);
    BuildBackdrop(h.engine());

    auto plugin = std::make_shared<DesktopPlugin>();
    // The conversion to the base pointer type is spelled out so that the argument holds a
    // NativeCallbackProxy pointer and not a pointer to Quiet.
    plugin->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(std::make_shared<Quiet>())},
                 NativeType::Void);
    auto call = [&](const std::string& m, const VelaPlugin::NativeArgs& a) {
        plugin->Call(m, a, NativeType::Void);
    };
    auto shot = [&](const std::string& name) {
        return testing_support::Screenshot(h.engine(), renderer, dir, name);
    };
    // In the lines below, shot(...) stands to the left of && so that it runs each time. With the
    // operands swapped, one failed picture would skip all later ones.
    bool ok = true;
    auto& o = plugin->Overlay();

    // The integers passed to the interstitial, video, order and restore calls run from 1 to 6, so
    // no two of these calls share a number.
    call("showInterAds", {std::string("StartLevel"), int32_t{1}, int32_t{2}});
    h.Run(0.3);
    ok = shot("desktop_interstitial_wait") && ok;
    // Engine time adds up across the two runs: the first picture is taken at 0.3 s, the second at
    // 1.3 s on the same screen.
    h.Run(1.0);
    ok = shot("desktop_interstitial") && ok;
    o.PressClose();
    // A frame passes between closing one screen and asking for the next, so the close is processed
    // before another screen opens.
    h.Step();

    call("showVideoAds", {std::string("shopDialog_star"), int32_t{3}, int32_t{4}});
    h.Run(2.0);
    ok = shot("desktop_video_countdown") && ok;
    // Brings the video to 5.5 s in all, against 2.0 s in the countdown picture. Both waits have to
    // be revisited if the default video length changes.
    h.Run(3.5);
    ok = shot("desktop_video_earned") && ok;
    o.PressClose();
    h.Step();

    // The adjacent raw strings are joined by the compiler into one JSON object, so each piece must
    // end exactly where the next continues.
    call("order", {std::string(R"({"id":2,"name":"550 stars","storeID":"wordconnect.stars_550",)"
                               R"("uid":"u","usPrice":4.99,"cnPrice":30,"orderId":"x","count":1,)"
                               R"("desc":"A pack of 550 stars for hints","type":0,"ext":{}})"),
                   int32_t{5}});
    h.Run(0.3);
    ok = shot("desktop_payment") && ok;
    o.PressCancel();
    h.Step();

    call("restore",
         {std::string(R"({"id":4,"name":"Remove ads","usPrice":2.99,"cnPrice":18})"), int32_t{6}});
    h.Run(0.3);
    ok = shot("desktop_restore") && ok;
    o.PressCancel();
    h.Step();

    // These three calls have no close between them, because the banner and both placeholders are
    // meant to appear together in one picture.
    call("showBannerAds", {std::string("")});
    call("showNativeAds", {std::string("hall"), std::string("0.1|0.08|0.8|0.14")});
    call("showFloatAds", {std::string("corner"), std::string("0.72|0.3|0.24|0.12")});
    h.Run(0.1);
    ok = shot("desktop_banner_native_float") && ok;
    return ok ? 0 : 1;
}
