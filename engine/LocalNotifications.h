#pragma once
// The device's local notifications, the engine's view of the platform
// service that shows a message with the app icon some time from now. The
// platform supplies one (a file of pending notifications on desktop); while
// none is set, sends and cancels are dropped.

#include <memory>
#include <string>

#include "engine/Context.h"

namespace engine {

class LocalNotifications {
public:
    struct Color {
        float r = 0, g = 0, b = 0, a = 1;
    };

    virtual ~LocalNotifications() = default;

    // Schedules a notification `delaySeconds` from now.
    virtual void Send(double delaySeconds, const std::string& title, const std::string& message,
                      Color smallIconColor, const std::string& smallIconKind) = 0;
    // Cancels every notification this app has scheduled and not yet shown.
    virtual void CancelAll() = 0;

    static LocalNotifications* Current() { return current_->get(); }
    static void SetCurrent(std::shared_ptr<LocalNotifications> n) { current_ = std::move(n); }

private:
    static constexpr engine::ContextValue<std::shared_ptr<LocalNotifications>> current_{};
};

}  // namespace engine
