#pragma once
// NotificationInfo: one local notification: its title, its message and when
// it fires. The notification module keeps daily ones by identity
// (std::shared_ptr), so two equal infos are two notifications.

#include <string>

#include "client/notification/NotificationTime.h"

namespace VelaPlugin {

struct NotificationInfo {
    std::string Title;
    std::string Message;
    NotificationTime Time;
};

}  // namespace VelaPlugin
