/*
 * Turns a notification's fields into a moment on the system clock. The current time is either
 * shifted by AddSecond or broken into local calendar fields, whose time of day is replaced before
 * mktime turns them back.
 */
#include "client/notification/NotificationTime.h"

#include <ctime>

#include "engine/TimeAndChance.h"

namespace VelaPlugin {

namespace {

void Check(const char* field, int value, int max) {
    if (value == -1 || (value >= 0 && value <= max)) return;
    throw NotificationTimeError("NotificationTime: " + std::string(field) + " " +
                                std::to_string(value) + " is outside 0-" + std::to_string(max) +
                                " (or -1 for not given)");
}

}  // namespace

NotificationTime::Clock::time_point NotificationTime::CurrentTime() {
    if (Now) return Now();
    // The run's wall clock (engine::TimeAndChance), so a replaced one reaches
    // the notifications too.
    const std::chrono::duration<double> utc(engine::TimeAndChance::Current().UtcSeconds());
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(utc));
}

NotificationTime::Clock::time_point NotificationTime::ToDateTime() {
    Clock::time_point now = CurrentTime();
    // Returns before the range checks, so a stray Hour does no harm here; a negative AddSecond
    // also counts and gives a moment in the past.
    if (AddSecond != 0) return now + std::chrono::seconds(AddSecond);

    Check("Hour", Hour, 23);
    Check("Minute", Minute, 59);
    Check("Second", Second, 59);

    std::time_t t = Clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // With only Minute = 5 at 14:37:20, the fields become 14:05:00, and converting again at 16:00
    // still gives 14:05:00.
    if (Hour == -1) Hour = local.tm_hour;
    if (Minute == -1) Minute = 0;
    if (Second == -1) Second = 0;

    local.tm_hour = Hour;
    local.tm_min = Minute;
    local.tm_sec = Second;
    local.tm_isdst = -1;  // whatever applies at that moment of today
    std::time_t at = std::mktime(&local);
    if (at == static_cast<std::time_t>(-1))
        throw NotificationTimeError("NotificationTime: the local time cannot be represented");
    return Clock::from_time_t(at);
}

int64_t NotificationTime::ToTimeMillis() {
    // A relative time keeps the milliseconds of now; a wall-clock time is built from whole
    // seconds, so its result ends in 000.
    return std::chrono::duration_cast<std::chrono::milliseconds>(ToDateTime().time_since_epoch())
        .count();
}

}  // namespace VelaPlugin
