/*
 * Forwards ad requests to the native bridge of the current client, which is looked up anew on each
 * call, so a request made without a client is logged and dropped, not queued. The two requests
 * that place an ad in a rectangle first turn the node's corners into viewport positions, then into
 * a text of four numbers that travels with the placement.
 */
#include "client/ads/AdsModule.h"

#include <array>
#include <charconv>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace VelaPlugin {

namespace {

// The current client's bridge; null (logged) when there is no client.
NativeModule* Bridge(const char* operation) {
    // The pointer is borrowed from the client, so use it within the call and don't store it.
    if (Client::Ins && Client::Ins->Native) return Client::Ins->Native.get();
    engine::Log::Error(std::string("[AdModule]:") + operation + " no client to reach the plug-in");
    return nullptr;
}

// A world point of the UI as a viewport position (0..1, origin bottom-left).
engine::Vec2 ToViewport(engine::Vec2 world, const engine::Node& rect, const AdsCamera* camera) {
    // The point gets depth 0 and is projected in two steps, so both branches return fractions of
    // the screen.
    if (camera)
        return camera->ScreenToViewportPoint(camera->WorldToScreenPoint({world.x, world.y, 0}));
    // Screen-space UI: world units are screen units.
    engine::Vec2 screen = rect.engine().screenSize();
    // On a 1080x1920 screen, {540, 1440} becomes {0.5, 0.75}.
    return {world.x / screen.x, world.y / screen.y};
}

}  // namespace

void AdsModule::Init(Callback cb) {
    // The bridge is looked up after the callback returns, so the client current at that moment
    // gets the request. An empty callback is skipped.
    if (cb) cb();
    if (NativeModule* native = Bridge("Init")) native->InitAds();
}

void AdsModule::ShowBanner(const std::string& placement) {
    if (NativeModule* native = Bridge("ShowBanner")) native->ShowBannerAds(placement);
}

void AdsModule::HideBanner() {
    if (NativeModule* native = Bridge("HideBanner")) native->HideBannerAds();
}

void AdsModule::ShowInter(const std::string& placement, Handler start, Handler finish) {
    // Without a bridge both handlers are dropped uncalled.
    if (NativeModule* native = Bridge("ShowInter"))
        native->ShowInterAds(placement, std::move(start), std::move(finish));
}

bool AdsModule::IsVideoReady(const std::string& placement) {
    NativeModule* native = Bridge("IsVideoReady");
    // No bridge counts as not ready.
    return native && native->IsVideoAdsReady(placement);
}

void AdsModule::ShowVideo(const std::string& placement, Handler start, Handler finish) {
    if (NativeModule* native = Bridge("ShowVideo"))
        native->ShowVideoAds(placement, std::move(start), std::move(finish));
}

void AdsModule::ShowNative(engine::Node* rect, const AdsCamera* mainCamera,
                           const std::string& placement) {
    // This test must come before GetCornerInfo, which dereferences the node.
    if (!rect || rect->destroyed()) {
        engine::Log::Error(NATIVE_RECT_NULL);
        return;
    }
    std::string info = GetCornerInfo(rect, mainCamera);
    if (NativeModule* native = Bridge("ShowNative")) native->ShowNativeAds(placement, info);
}

void AdsModule::HideNative() {
    if (NativeModule* native = Bridge("HideNative")) native->HideNativeAds();
}

void AdsModule::ShowFloat(engine::Node* rect, const AdsCamera* mainCamera,
                          const std::string& placement) {
    if (!rect || rect->destroyed()) {
        engine::Log::Error(FLOAT_RECT_NULL);
        return;
    }
    std::string info = GetCornerInfo(rect, mainCamera);
    if (NativeModule* native = Bridge("ShowFloat")) native->ShowFloatAds(placement, info);
}

void AdsModule::HideFloat() {
    if (NativeModule* native = Bridge("HideFloat")) native->HideFloatAds();
}

std::string AdsModule::GetCornerInfo(const engine::Node* rect, const AdsCamera* mainCamera) {
    // World corners: bottom-left, top-left, top-right, bottom-right (y up).
    engine::RectF r = rect->Rect();
    engine::Affine toWorld = rect->WorldTransform();
    // The order matters: indices 1 and 3 are read below as top-left and bottom-right.
    std::array<engine::Vec2, 4> corners{toWorld.Apply({r.x, r.y}), toWorld.Apply({r.x, r.yMax()}),
                                        toWorld.Apply({r.xMax(), r.yMax()}),
                                        toWorld.Apply({r.xMax(), r.y})};
    engine::Vec2 tl = ToViewport(corners[1], *rect, mainCamera);
    engine::Vec2 br = ToViewport(corners[3], *rect, mainCamera);
    // Viewport y grows upwards but the text measures from the top, hence 1 - tl.y. Corners (0.25,
    // 0.75) and (0.75, 0.5) give "0.25|0.25|0.5|0.25".
    return FormatNumber(tl.x) + "|" + FormatNumber(1 - tl.y) + "|" + FormatNumber(br.x - tl.x) +
           "|" + FormatNumber(tl.y - br.y);
}

std::string AdsModule::FormatNumber(float value) {
    if (value == 0) value = 0;  // no "-0"
    char buf[32];
    // to_chars ignores the locale and writes no terminator, so the string ends at res.ptr. Very
    // small values take exponent form: 0.00001 becomes "1e-05". The longest finite result has 13
    // characters, well within the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

}  // namespace VelaPlugin
