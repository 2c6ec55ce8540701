#pragma once
// The device's safe area for the screen fitting (UI::ScreenFit). The
// device plug-in reports the insets of the screen's edges that system bars
// and display cutouts take ("getSafeArea", answered on Android from the
// window's insets); a plug-in without them (the desktop one) reports none.
// The insets are kept until Refresh reads them again: the app does so at
// start, when the screen changes size and when it comes back to the
// foreground, and refits the screen on show when they changed.

#include <string>

#include "engine/Math.h"

namespace app {

struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};

class SafeArea {
public:
    // {"left":L,"top":T,"right":R,"bottom":B} in pixels; anything that is
    // not such an object, and negative or non-finite members, read as 0.
    static Insets Parse(const std::string& text);
    // The safe area of a `screen` (pixels) with `insets`, origin at the
    // lower left as ScreenFit wants it; empty when the insets cover it.
    static engine::RectF Rect(engine::Vec2 screen, const Insets& insets);

    // Asks the installed plug-in; no insets when it cannot answer.
    static Insets Query();

    // Reads the insets again; true when they changed.
    bool Refresh();
    const Insets& insets() const { return insets_; }

private:
    Insets insets_;
};

}  // namespace app
