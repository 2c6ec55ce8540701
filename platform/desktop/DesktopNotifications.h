#pragma once
// The desktop's local notifications: nothing is shown on a desktop, so the
// notifications that would be pending are kept in the JSON file
// "notifications.json" of the data directory, where a player or a test can
// read them. Two services write it, each owning its own entries:
//   - the plug-in methods "localNotification" / "cleanNotification"
//     (source "plugin", the client's notification module);
//   - DesktopLocalNotifications, the engine's LocalNotifications service
//     (source "engine", the game's return notifications).
// Clearing one source leaves the other's entries in place, as two separate
// device services would.
//
// File format (rewritten whole, atomically, on every change):
//   {"notifications": [
//     {"source":"plugin", "title":T, "message":M, "time":EPOCH_MS, "repeatDay":B},
//     {"source":"engine", "title":T, "message":M, "time":EPOCH_MS,
//      "delaySeconds":D, "color":{"r":R,"g":G,"b":B,"a":A}, "kind":K}
//   ]}
// "time" is when the notification is due (Unix epoch milliseconds); for a
// daily one ("repeatDay") the first time. A missing or damaged file reads as
// no notifications (a damaged one is logged and replaced at the next
// change). Without a data directory changes are dropped with a warning.
// Titles and messages are never logged.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/LocalNotifications.h"

namespace VelaPlugin::Desktop {

struct DesktopNotification {
    std::string source;  // "plugin" or "engine"
    std::string title;
    std::string message;
    int64_t time = 0;                         // due, Unix epoch milliseconds
    bool repeatDay = false;                   // plugin: repeated daily
    double delaySeconds = 0;                  // engine: the requested delay
    engine::LocalNotifications::Color color;  // engine: small-icon colour
    std::string kind;                         // engine: small-icon kind
};

class DesktopNotificationFile {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    static constexpr const char* SOURCE_PLUGIN = "plugin";
    static constexpr const char* SOURCE_ENGINE = "engine";

    // `dataDir` empty: the engine's data directory at the time of each use.
    explicit DesktopNotificationFile(std::filesystem::path dataDir = {});

    // The file's path ("" when there is no data directory).
    std::filesystem::path Path() const;
    std::vector<DesktopNotification> Read() const;
    // Adds one entry; false when the file could not be written.
    bool Add(const DesktopNotification& n);
    // Removes every entry of `source`; false when the file could not be written.
    bool Clear(const std::string& source);

private:
    bool Write(const std::vector<DesktopNotification>& list) const;
    std::filesystem::path dataDir_;
};

// The engine's local-notification service on desktop.
class DesktopLocalNotifications : public engine::LocalNotifications {
public:
    explicit DesktopLocalNotifications(std::filesystem::path dataDir = {})
        : file_(std::move(dataDir)) {}

    void Send(double delaySeconds, const std::string& title, const std::string& message,
              Color smallIconColor, const std::string& smallIconKind) override;
    void CancelAll() override;

    const DesktopNotificationFile& File() const { return file_; }

    // Makes a DesktopLocalNotifications the engine's current service.
    static std::shared_ptr<DesktopLocalNotifications> Install(std::filesystem::path dataDir = {});

private:
    DesktopNotificationFile file_;
};

}  // namespace VelaPlugin::Desktop
