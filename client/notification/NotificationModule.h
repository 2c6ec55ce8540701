#pragma once
// NotificationModule: local notifications through the device plug-in:
// one-off ones on request (Send) and a list of daily ones (RepeatDayMessage)
// that the client hands to the plug-in when the app goes to the background
// (Register) and that are cleared again when it returns (Clean), so repeating
// notifications exist only while the app is away. Init clears too.
//
// Times are converted with NotificationTime::ToTimeMillis; an invalid time
// throws NotificationTimeError and schedules nothing: Register converts every
// entry before it sends any, so one bad entry schedules none of them. Without
// a client bridge the calls are logged and dropped. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "client/core/BaseModule.h"
#include "client/notification/NotificationInfo.h"

namespace VelaPlugin {

class NotificationModule : public BaseModule {
public:
    using InfoPtr = std::shared_ptr<NotificationInfo>;

    // Clean, then `cb`.
    void Init(Callback cb) override;
    void Ready() override {}
    void Destroy() override {}

    // Plug-in "cleanNotification": every notification this app scheduled.
    void Clean();
    // Schedules `info` once.
    void Send(NotificationInfo& info);
    // Adds `info` to RepeatDayMessage unless that same object is there
    // (null is ignored).
    void AddRepeat(InfoPtr info);
    // Schedules every daily entry as a repeating notification, in order.
    void Register();
    // Plug-in "localNotification" with `time` as epoch milliseconds.
    void Schedule(const std::string& title, const std::string& message, NotificationTime& time,
                  bool isRepeatDay);

    std::vector<InfoPtr> RepeatDayMessage;
};

}  // namespace VelaPlugin
