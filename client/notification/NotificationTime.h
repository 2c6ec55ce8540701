#pragma once
// NotificationTime: when a local notification fires. With AddSecond not 0
// the time is relative (that many seconds from now, the other fields
// ignored); otherwise it is a wall-clock time of the current local day:
// Hour, Minute and Second, each -1 when not given. Converting fills the
// missing fields (Hour: the current hour, Minute and Second: 0) and writes
// them back, so later conversions keep them; a time already past today is
// still today's.
//
// A field outside its range (Hour 0-23, Minute and Second 0-59, or -1)
// makes the conversion throw NotificationTimeError naming the field, before
// anything is written back (nothing is scheduled then).

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace VelaPlugin {

class NotificationTimeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class NotificationTime {
public:
    using Clock = std::chrono::system_clock;

    int Hour = -1;
    int Minute = -1;
    int Second = -1;
    int AddSecond = 0;

    // The moment the notification fires (see above).
    Clock::time_point ToDateTime();
    // ToDateTime as milliseconds since 1970-01-01 00:00 UTC.
    int64_t ToTimeMillis();

    // "Now" for every conversion; the run's wall clock (engine::TimeAndChance)
    // unless a test sets it.
    static inline std::function<Clock::time_point()> Now;

private:
    static Clock::time_point CurrentTime();
};

}  // namespace VelaPlugin
