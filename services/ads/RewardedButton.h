#pragma once
// The free-stars button: a click asks the ads module for the rewarded video
// "hallBoard_freeDiamond" (sound off while it plays, on afterwards). When
// the plug-in reports it watched ("Status" true) the button credits
// GameStaticData::videoReward stars and broadcasts HomeStarFly with its
// world position, where the home screen's star flight starts. A video
// closed early pays nothing. The stars are credited even when the screen
// has gone by the time the answer arrives (the flight then starts from the
// position the button had when it was pressed).
//
// `adAvailableTextHolder` is shown while the optional `timerText` counts
// down and hidden when it completes; `addGreenDiamondNum` is set up with
// the screen and not used by the click.

#include <string>

#include "engine/Button.h"

class TimerText;

class RewardedButton : public engine::Button {
public:
    static constexpr const char* kPlacement = "hallBoard_freeDiamond";
    static constexpr const char* kActionName = "rewarded_video";

    int addGreenDiamondNum = 0;
    engine::Node* adAvailableTextHolder = nullptr;
    TimerText* timerText = nullptr;

    void Awake() override;
    void Start() override;

    void OnClick();
    // What a watched video pays (also used by tests through the plug-in).
    static void Reward(engine::Vec3 from);

private:
    void OnTimerCompleted();
};
