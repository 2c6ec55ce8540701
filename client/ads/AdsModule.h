#pragma once
// AdsModule: the game's single entry to advertising: banners,
// interstitials, rewarded videos and the two kinds of ads that the plug-in
// draws inside a rectangle of the game's own layout ("native" and "float").
// It keeps no state and decides nothing (the policy is the ads controller's);
// every operation goes to the current client's native bridge
// (Client::Ins->Native). Its one piece of logic is turning a UI rectangle
// into the screen-fraction text "left|top|width|height" the plug-in expects.
//
// Init runs its completion first and only then sends "initAds", so the boot
// banner request can reach the plug-in before the ad initialisation.
//
// Rectangles. `rect` is a node with a rectangle (engine::Node::Rect, in the
// node's local space, y up). Our engine has no cameras: every UI is drawn in
// screen space, in reference units whose extent is the engine's screen size
// (engine::Engine::screenSize, 1080x1920 by default), so the game passes a
// null `mainCamera`. An AdsCamera is for a UI rendered by a camera (a
// platform layer that has one): it projects world points to the screen.
// Main thread only.

#include <functional>
#include <string>

#include "client/core/BaseModule.h"
#include "engine/Math.h"
#include "json/JObject.h"

namespace engine {
class Node;
}

namespace VelaPlugin {

// The camera that renders a world-space UI. Null means a UI drawn straight
// in screen space (the only kind our engine has).
class AdsCamera {
public:
    virtual ~AdsCamera() = default;
    // World-to-screen projection for UI: a point in screen pixels, origin at
    // the bottom-left corner of the screen.
    virtual engine::Vec2 WorldToScreenPoint(engine::Vec3 world) const = 0;
    // A screen point as a viewport position (0 to 1, origin bottom-left).
    virtual engine::Vec2 ScreenToViewportPoint(engine::Vec2 screen) const = 0;
};

class AdsModule : public BaseModule {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    // One answer of the plug-in (a JSON object, or null). An empty handler
    // is sent as the callback id -1.
    using Handler = std::function<void(JObjectPtr)>;

    static constexpr const char* NATIVE_RECT_NULL = "[AdModule]:ShowNative Rect is NULL";
    static constexpr const char* FLOAT_RECT_NULL = "[AdModule]:ShowFloat Rect is NULL";

    // Module steps: `cb` first, then "initAds".
    void Init(Callback cb) override;
    void Ready() override {}
    void Destroy() override {}

    void ShowBanner(const std::string& placement);
    void HideBanner();
    // `start` and `finish` each take one answer; either may be empty.
    void ShowInter(const std::string& placement, Handler start, Handler finish);
    // The plug-in's synchronous answer.
    bool IsVideoReady(const std::string& placement);
    // `finish` receives {"Status": bool}; true means the reward was earned.
    void ShowVideo(const std::string& placement, Handler start, Handler finish);

    // A null or destroyed `rect` logs NATIVE_RECT_NULL / FLOAT_RECT_NULL
    // and sends nothing.
    void ShowNative(engine::Node* rect, const AdsCamera* mainCamera, const std::string& placement);
    void HideNative();
    void ShowFloat(engine::Node* rect, const AdsCamera* mainCamera, const std::string& placement);
    void HideFloat();

    // "{left}|{top}|{width}|{height}" of `rect` as fractions of the screen,
    // measured from the top-left corner, each number in general form with
    // up to 7 significant digits ("0|0|0.5|1" for the left half). `rect`
    // must not be null.
    static std::string GetCornerInfo(const engine::Node* rect, const AdsCamera* mainCamera);
    // One number as GetCornerInfo writes it ("." as the decimal point).
    static std::string FormatNumber(float value);
};

}  // namespace VelaPlugin
