/*
 * Fires handlers by the age of a stored time stamp, renewing the stamp before the calls.
 */
#include "services/utils/RepeatingAction.h"

#include "services/utils/CUtils.h"

void RepeatingAction::Start() {
    // With a rate of 60 and inTimeSeconds of 10, the stamp lies 50 s back, so the first firing is
    // due in 10 s.
    if (CUtils::GetActionTime(actionName) == 0)
        CUtils::SetActionTime(actionName,
                              CUtils::GetCurrentTime() - repeatRateSeconds + inTimeSeconds);
    UpdateAction();
}

void RepeatingAction::UpdateAction() {
    if (!CUtils::IsActionAvailable(actionName, repeatRateSeconds, true)) return;
    CUtils::SetActionTime(actionName);
    auto handlers = onActionReached;
    for (auto& fn : handlers)
        fn();
}
