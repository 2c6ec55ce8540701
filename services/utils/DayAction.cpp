/*
 * Compares today's day number with the one stored for this action on start; once the interval has
 * passed, it stores today and calls the handlers.
 */
#include "services/utils/DayAction.h"

#include <cmath>

#include "services/prefs/CPrefs.h"
#include "services/utils/CUtils.h"

void DayAction::Start() {
    int today = static_cast<int>(std::floor(CUtils::GetCurrentTimeInDays()));
    std::string key = "day_action_" + actionName;
    int last = CPrefs::GetInt(key, -1);
    if (today - last < dayInterval) return;
    CPrefs::SetInt(key, today);
    // The loop runs over a copy, so a handler may change the list.
    auto handlers = onActionReached;
    for (auto& fn : handlers)
        fn();
}
