#pragma once
// DesktopPlatform: the native platform of desktop builds. The plug-in
// class "com.lumora.NativePluginBase" answers "ins" with one DesktopPlugin
// per platform; any other class or method fails as it would on a device
// without it. The device identifier is the desktop's stable device id.
// The Options go to the plug-in (DesktopPlugin.h). The desktop's engine
// services are installed on their own: DesktopLocalNotifications::Install()
// (DesktopNotifications.h) and DesktopAnalytics::Install()
// (DesktopAnalytics.h).

#include <memory>
#include <string>

#include "engine/NativePlatform.h"
#include "platform/desktop/DesktopPlugin.h"

namespace VelaPlugin::Desktop {

class DesktopPlatform : public NativePlatform {
public:
    explicit DesktopPlatform(DesktopPlugin::Options options = {});

    // Makes a DesktopPlatform the process's native platform.
    static std::shared_ptr<DesktopPlatform> Install(DesktopPlugin::Options options = {});

    std::shared_ptr<NativeObject> CallStatic(const std::string& className,
                                             const std::string& method) override;
    std::string DeviceUniqueIdentifier() override;

    // The plug-in instance (made on first use).
    DesktopPlugin& Plugin();

private:
    DesktopPlugin::Options options_;
    std::shared_ptr<DesktopPlugin> plugin_;
};

}  // namespace VelaPlugin::Desktop
