#pragma once
// The device services the program installs for its platform, chosen when
// it is built: on the desktop, the stand-in plug-in (DesktopPlatform) and
// the desktop's notification and analytics services; on Android, the
// plug-in bridge over JNI (AndroidPlatform), whose answers arrive on Java
// threads and reach the game in Pump. Exactly one of DesktopAdapters.cpp
// and AndroidAdapters.cpp is part of the program.
//
// Destroying the adapters uninstalls what they installed.

#include <functional>
#include <memory>
#include <string>

namespace app {

class PlatformAdapters {
public:
    struct Settings {
        std::string dataDir;
        bool windowed = true;  // pages may open in a browser, texts go to the clipboard
    };

    static std::unique_ptr<PlatformAdapters> Install(const Settings& settings);
    virtual ~PlatformAdapters() = default;

    // Main thread, once a frame: hands the plug-in's queued answers to the
    // game.
    virtual void Pump() {}
    // `wake` runs (on any thread) when an answer was queued, so a loop
    // waiting for events wakes up and pumps.
    virtual void SetWake(std::function<void()> /*wake*/) {}
};

}  // namespace app
