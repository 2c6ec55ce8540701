#pragma once
// Fits the UI authored for one reference resolution to the real screen: the
// whole reference area stays visible by scaling, the playable area is held
// between a tallest and a widest aspect ratio with filler bars beyond them,
// and an inner panel is shrunk into the device's safe area. The fit runs
// when the screen size changes and on the frame after the component is
// enabled. Ratios are height / width throughout.
//
// Two additions stand in for what the engine does not have:
//  - ScaleCanvas: the engine has no canvas scaler, so the fit scales
//    `Canvas` itself the way a reference-resolution scaler would: the canvas gets the
//    size of the scaled screen (f, e) in canvas units, centred on its parent,
//    and the local scale 1 / scale (one canvas unit = 1 / scale pixels).
//  - Layout: an optional frame of the reference size that the screen's UI is
//    authored in, centred in the SafeArea (else the GameArea). Its direct
//    children that stretch over it (anchors (0, 0) to (1, 1)) and paint it
//    (a background: a graphic that is not fully transparent) are widened to
//    cover the whole panel; those that start a drawing group of their own
//    (an engine::Canvas: dialog and dim layers) cover the whole screen, bars
//    included. The authored layout keeps its reference size; stretched
//    containers of positioned content keep the frame. Children added later
//    are widened on the next frame.
// Create() builds the whole authored structure: canvas, game area, safe
// panel, layout frame and the four filler edges.

#include <array>
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"

namespace engine {
class Node;
class Shape;
}  // namespace engine

namespace UI {

class ScreenFit : public engine::Behaviour {
public:
    static constexpr engine::InstancePtr<ScreenFit> Ins{};

    // The screen in pixels and its safe area in pixels (origin lower left).
    // The platform installs these; by default the screen is the engine's
    // screen size and the safe area is the whole screen.
    static constexpr engine::ContextValue<std::function<engine::Vec2()>> screenPixels{};
    static constexpr engine::ContextValue<std::function<engine::RectF()>> safeAreaPixels{};

    engine::Node* Canvas = nullptr;  // the root canvas node
    engine::Vec2 referenceResolution{1080, 1920};
    engine::Vec2 Tall{1125, 2436};
    engine::Vec2 Wide{3, 4};
    bool BottomMargin = true;
    engine::Node* GameArea = nullptr;
    engine::Node* SafeArea = nullptr;
    engine::Node* LeftEdge = nullptr;
    engine::Node* RightEdge = nullptr;
    engine::Node* TopEdge = nullptr;
    engine::Node* BottomEdge = nullptr;
    engine::Vec2 lastSize{0, 0};

    bool ScaleCanvas = false;
    engine::Node* Layout = nullptr;

    // The fitted structure under `parent` (a full-screen rectangle): a node
    // `name` (the canvas) holding "GameArea" > "SafeArea" > "Layout" and the
    // edges "LeftEdge", "RightEdge", "TopEdge", "BottomEdge", each edge with
    // a Shape fill of `edgeColor`. ScaleCanvas is on; the fit runs at once
    // and again whenever the screen size changes.
    static ScreenFit* Create(engine::Node* parent, const std::string& name = "Canvas",
                             engine::Color edgeColor = {0.1f, 0.12f, 0.2f, 1});
    // The edges' fills (null for edges without one), left, right, top, bottom.
    std::array<engine::Shape*, 4> EdgeShapes() const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;

    bool Check() const;
    engine::Vec2 GetMainGameViewSize() const;
    engine::RectF GetSafeAreaRect(float scale, engine::RectF gameRect) const;
    // Runs the fit now (when the size changed since the last one).
    void Fit();
    // Runs the fit now whatever the last size was (logged only when the
    // size changed), then widens the layout's layers.
    void Refit();
    // A point of the reference layout (reference units, origin at the
    // layout's lower-left corner) in the engine's screen space; the point
    // itself without a Layout.
    engine::Vec2 LayoutToScreen(engine::Vec2 reference) const;

private:
    void FitNow(bool force);
    void ApplyCanvasScale(engine::Vec2 screen, float scale);
    void PlaceLayout();
    void BleedLayoutChildren();

    bool pending_ = false;
    bool quiet_ = false;
    engine::Vec2 bleed_{0, 0};  // how much wider and taller the panel is than Layout
    engine::Vec2 screenBleed_{0, 0}, screenOffset_{0, 0};  // the screen, in Layout units
};

}  // namespace UI
