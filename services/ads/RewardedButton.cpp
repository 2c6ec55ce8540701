/*
 * Turns a click into a rewarded-video request and, once the video is reported watched, into
 * credited stars and a flight event.
 */
#include "services/ads/RewardedButton.h"

#include <memory>

#include "client/events/EventCenter.h"
#include "engine/Node.h"
#include "services/ads/AdController.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/utils/TimerText.h"

void RewardedButton::Awake() {
    AddOnClick([this] { OnClick(); });
}

void RewardedButton::Start() {
    // Without a timerText no handler is set, and nothing here hides the holder.
    if (timerText) timerText->onCountDownComplete = [this] { OnTimerCompleted(); };
}

void RewardedButton::OnTimerCompleted() {
    if (adAvailableTextHolder) adAvailableTextHolder->SetActive(false);
}

void RewardedButton::OnClick() {
    std::weak_ptr<void> alive = LifeToken();
    // Read at the click because node() cannot be used once the button has gone; Reward is static
    // and needs no button.
    engine::Vec3 pressedAt = node()->WorldPosition();
    AdController::ShowRewardedVideo(kPlacement, [this, alive, pressedAt] {
        Reward(alive.expired() ? pressedAt : node()->WorldPosition());
    });
}

void RewardedButton::Reward(engine::Vec3 from) {
    CurrencyController::CreditBalance(GameStaticData::videoReward);
    EventCenter::Broadcast<engine::Vec3>(EventDefine::HomeStarFly, from);
}
