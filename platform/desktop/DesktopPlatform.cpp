/*
 * Answers static native calls and device id queries for a desktop build, handing out one lazily
 * made plug-in that gets the options given at installation.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "engine/NativeError.h"
#include "engine/Resources.h"
#include "platform/desktop/DesktopDeviceId.h"

namespace VelaPlugin::Desktop {

DesktopPlatform::DesktopPlatform(DesktopPlugin::Options options) : options_(std::move(options)) {}

std::shared_ptr<DesktopPlatform> DesktopPlatform::Install(DesktopPlugin::Options options) {
    auto platform = std::make_shared<DesktopPlatform>(std::move(options));
    NativePlatform::Install(platform);
    return platform;
}

DesktopPlugin& DesktopPlatform::Plugin() {
    // The plug-in has to be owned by a shared_ptr, because its delayed answers rely on
    // weak_from_this.
    if (!plugin_) plugin_ = std::make_shared<DesktopPlugin>(options_);
    return *plugin_;
}

std::shared_ptr<NativeObject> DesktopPlatform::CallStatic(const std::string& className,
                                                          const std::string& method) {
    if (className != "com.lumora.NativePluginBase")
        throw NativeError("[DesktopPlatform] no class " + className);
    if (method != "ins") throw NativeError("[DesktopPlatform] no static method " + method);
    // Called for its side effect: it fills plugin_, which the return below then shares.
    Plugin();
    return plugin_;
}

std::string DesktopPlatform::DeviceUniqueIdentifier() {
    return DesktopDeviceId::Get(engine::Resources::DataDir());
}

}  // namespace VelaPlugin::Desktop
