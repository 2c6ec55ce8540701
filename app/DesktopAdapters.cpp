// The desktop's device services (see PlatformAdapters.h).
#include <SDL.h>

#include "app/PlatformAdapters.h"
#include "engine/AnalyticsSink.h"
#include "engine/LocalNotifications.h"
#include "engine/NativePlatform.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopPlatform.h"

namespace app {
namespace {

class DesktopAdapters : public PlatformAdapters {
public:
    explicit DesktopAdapters(const Settings& s) {
        // The stand-in for the device plug-in. Its settings come from the
        // data directory's desktop_plugin.json, else the packaged ones. Only
        // windowed play opens pages in the browser; shared texts go to the
        // clipboard.
        VelaPlugin::Desktop::DesktopPlugin::Options plugin;
        plugin.openBrowser = s.windowed;
        if (s.windowed)
            plugin.clipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
        VelaPlugin::Desktop::DesktopPlatform::Install(plugin);
        // The device's notifications and the analytics SDK: files in the
        // data directory.
        VelaPlugin::Desktop::DesktopLocalNotifications::Install(s.dataDir);
        VelaPlugin::Desktop::DesktopAnalytics::Install(s.dataDir);
    }
    ~DesktopAdapters() override {
        engine::LocalNotifications::SetCurrent(nullptr);
        engine::AnalyticsSink::SetCurrent(nullptr);
        VelaPlugin::NativePlatform::Install(nullptr);
    }
};

}  // namespace

std::unique_ptr<PlatformAdapters> PlatformAdapters::Install(const Settings& settings) {
    return std::make_unique<DesktopAdapters>(settings);
}

}  // namespace app
