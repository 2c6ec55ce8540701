#pragma once
// Fits the UI authored for one reference resolution to the real screen: the
// whole reference area stays visible by scaling, the playable area is held
// between a tallest and a widest aspect ratio with filler bars beyond them,
// and an inner panel is shrunk into the device's safe area. The fit runs
// when the screen size changes and on the frame after the component is
// enabled. Ratios are height / width throughout.

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace UI {

class ScreenFit : public engine::Behaviour {
public:
    static inline ScreenFit* Ins = nullptr;

    // The screen in pixels and its safe area in pixels (origin lower left).
    // The platform installs these; by default the screen is the engine's
    // screen size and the safe area is the whole screen.
    static inline std::function<engine::Vec2()> screenPixels;
    static inline std::function<engine::RectF()> safeAreaPixels;

    engine::Node* Canvas = nullptr;           // the root canvas node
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

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;

    bool Check() const;
    engine::Vec2 GetMainGameViewSize() const;
    engine::RectF GetSafeAreaRect(float scale, engine::RectF gameRect) const;
    // Runs the fit now (when the size changed since the last one).
    void Fit();

private:
    bool pending_ = false;
};

}  // namespace UI
