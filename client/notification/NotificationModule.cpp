/*
 * Turns notification requests into calls on the plug-in bridge, which is looked up through the
 * client anew for each operation. One-off requests run from Send through Schedule, while daily
 * entries wait in RepeatDayMessage until Register sends them. Neither Register nor Clean empties
 * that list, so the same entries go out again at the next Register.
 */
#include "client/notification/NotificationModule.h"

#include <algorithm>
#include <cstdint>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Log.h"

namespace VelaPlugin {

namespace {

NativeModule* Bridge(const char* operation) {
    if (Client::Ins && Client::Ins->Native) return Client::Ins->Native.get();
    engine::Log::Error(std::string("[NotificationModule] ") + operation +
                       ": no client to reach the plug-in");
    return nullptr;
}

}  // namespace

void NotificationModule::Init(Callback cb) {
    // Without a bridge Clean only logs, so `cb` still runs and initialisation completes.
    Clean();
    if (cb) cb();
}

void NotificationModule::Clean() {
    if (NativeModule* native = Bridge("Clean")) native->CleanNotification();
}

// `info` is not const because the time conversion writes missing fields back into info.Time.
void NotificationModule::Send(NotificationInfo& info) {
    Schedule(info.Title, info.Message, info.Time, false);
}

void NotificationModule::AddRepeat(InfoPtr info) {
    if (!info) return;
    if (std::find(RepeatDayMessage.begin(), RepeatDayMessage.end(), info) != RepeatDayMessage.end())
        return;
    RepeatDayMessage.push_back(std::move(info));
}

void NotificationModule::Register() {
    // Every time first: an invalid one throws before anything is sent.
    std::vector<int64_t> times;
    times.reserve(RepeatDayMessage.size());
    for (const InfoPtr& info : RepeatDayMessage)
        times.push_back(info->Time.ToTimeMillis());
    NativeModule* native = Bridge("Register");
    if (!native) return;
    // times[i] belongs to entry i because both loops walk the unchanged list in the same order.
    for (size_t i = 0; i < RepeatDayMessage.size(); ++i)
        native->LocalNotification(RepeatDayMessage[i]->Title, RepeatDayMessage[i]->Message,
                                  times[i], true);
}

void NotificationModule::Schedule(const std::string& title, const std::string& message,
                                  NotificationTime& time, bool isRepeatDay) {
    // Converted before the bridge lookup, so an invalid time throws even when there is no client.
    int64_t at = time.ToTimeMillis();
    if (NativeModule* native = Bridge("Schedule"))
        native->LocalNotification(title, message, at, isRepeatDay);
}

}  // namespace VelaPlugin
