/*
 * Turns the device plug-in's answer about screen insets into an Insets value, and that into the
 * rectangle left for the layout. Query calls the plug-in through the native bridge and hands its
 * text to Parse; Refresh keeps the result and tells whether it differs from the one held before.
 */
#include "app/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/NativeObject.h"
#include "engine/NativePlatform.h"
#include "json/JObject.h"

namespace app {

namespace {

constexpr const char* kPluginClass = "com.lumora.NativePluginBase";

float Inset(const VelaPlugin::Data::Json::JObject& o, const char* name) {
    const double v = o[name]->OptDouble(0);
    return std::isfinite(v) && v > 0 ? static_cast<float>(v) : 0.f;
}

}  // namespace

Insets SafeArea::Parse(const std::string& text) {
    auto o = VelaPlugin::Data::Json::JObject::OptParse(text, nullptr);
    if (!o) return {};
    return {Inset(*o, "left"), Inset(*o, "top"), Inset(*o, "right"), Inset(*o, "bottom")};
}

engine::RectF SafeArea::Rect(engine::Vec2 screen, const Insets& in) {
    const float w = std::max(0.f, screen.x - in.left - in.right);
    const float h = std::max(0.f, screen.y - in.top - in.bottom);
    if (w <= 0 || h <= 0) return {};
    // The origin is the lower left, so the bottom inset becomes y and the top one only shortens
    // the height: 1080x1920 with top 100 and bottom 50 gives {0, 50, 1080, 1770}.
    return {in.left, in.bottom, w, h};
}

Insets SafeArea::Query() {
    using VelaPlugin::NativePlatform;
    if (!NativePlatform::Installed()) return {};
    try {
        auto plugin = NativePlatform::Current().CallStatic(kPluginClass, "ins");
        auto answer = plugin->Call("getSafeArea", {}, VelaPlugin::NativeType::String);
        const auto* text = std::get_if<std::string>(&answer);
        return text ? Parse(*text) : Insets{};
    } catch (const VelaPlugin::NativeError& e) {
        engine::Log::Warning(std::string("safe area: ") + e.what());
        return {};
    }
}

bool SafeArea::Refresh() {
    Insets now = Query();
    // A query that fails yields zero insets, which counts as a change when others were held.
    if (now == insets_) return false;
    insets_ = now;
    return true;
}

}  // namespace app
