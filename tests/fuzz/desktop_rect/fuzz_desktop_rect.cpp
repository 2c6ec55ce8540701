// Fuzz target for the desktop plug-in's ad rectangle text "l|t|w|h" (the
// argument of "showNativeAds" and "showFloatAds").
//
// A rectangle the parser accepts has four parts and lies inside the screen
// (within the parser's rounding slack) with a positive size; "," reads like
// "."; showing it on a headless engine draws the placeholder exactly when
// the text was accepted, and hiding it removes it again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/desktop/DesktopOverlays.h"
#include "tests/fuzz/FuzzSupport.h"

using VelaPlugin::Desktop::DesktopOverlays;

namespace {

constexpr float kSlack = 1e-4f;

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_desktop_rect", what);
}

bool Unit(float v) {
    return v >= 0 && v <= 1 + kSlack;
}

void CheckAccepted(const DesktopOverlays::Fractions& f, const std::string& text) {
    if (std::count(text.begin(), text.end(), '|') != 3) Fail("accepted without four parts");
    if (!Unit(f.left) || !Unit(f.top) || !Unit(f.width) || !Unit(f.height))
        Fail("a fraction outside 0..1");
    if (f.width <= 0 || f.height <= 0) Fail("an empty rectangle");
    if (f.left + f.width > 1 + kSlack || f.top + f.height > 1 + kSlack)
        Fail("a rectangle beyond the screen");
}

// One headless engine and its overlays for the whole run.
struct Stage {
    Stage() { fuzz_support::QuietLog(); }
    engine::Engine engine;
    std::shared_ptr<DesktopOverlays> overlays =
        std::make_shared<DesktopOverlays>(DesktopOverlays::Settings{}, [](int32_t, std::string) {});
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stage& stage = TheStage();
    DesktopOverlays& overlays = *stage.overlays;
    const std::string text(fuzz_support::AsText(data, size));
    const auto rect = DesktopOverlays::ParseRect(text);
    if (rect) CheckAccepted(*rect, text);

    std::string dotted = text;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    const auto again = DesktopOverlays::ParseRect(dotted);
    if (again.has_value() != rect.has_value() ||
        (rect && (again->left != rect->left || again->top != rect->top ||
                  again->width != rect->width || again->height != rect->height)))
        Fail("\",\" and \".\" read differently");

    const auto slot = size % 2 ? DesktopOverlays::Slot::Float : DesktopOverlays::Slot::Native;
    if (overlays.ShowAdRect(slot, "placement", text) != rect.has_value())
        Fail("the placeholder was drawn for a refused text or not for an accepted one");
    if (overlays.AdRectShowing(slot) != rect.has_value()) Fail("the placeholder state is wrong");
    overlays.HideAdRect(slot);
    stage.engine.Tick(1.0 / 60.0);
    if (overlays.AdRectShowing(slot)) Fail("a hidden placeholder is still up");
    return 0;
}
