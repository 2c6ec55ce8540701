#pragma once
// The ads policy: when the game asks the ads module (Client::Ins->Ads) for
// an interstitial. A countdown runs every frame while nothing is held and
// no interstitial is up: 60 s outside the play screen, 90 s on it (the
// play screen's InGame / OutGame events switch between the two). When it
// expires the "out_game" or "in_game" interstitial is requested and the
// countdown starts again. The play screen also sends InGameWithArg before
// InGame: in world 0 every level above (startShowInterIndex - 2) gets the
// "StartLevel" interstitial first.
//
// A purchase (PurchaseSuc) removes ads for good: "isRemovedAd" is stored
// (SecurePrefs, "True"/"False"), the countdown stops until the next launch,
// the banner is hidden, and from then on every ShowInter is refused.
//
// The sound setting is switched off while an ad plays and on again when it
// has finished (ShowRewardedVideo does the same for rewarded videos), so a
// player who had the sound off finds it on after an ad: that is the game's
// rule, not an accident.
//
// Lives on the cross-screen services object (GameServices). Without an
// initialised client or without an ads module every request is dropped. Main thread only.

#include <functional>
#include <string>

#include "engine/Behaviour.h"

namespace VelaPlugin {
class AdsModule;
}

class AdController : public engine::Behaviour {
public:
    static constexpr const char* kRemovedAdKey = "isRemovedAd";
    static constexpr const char* kOutGamePlacement = "out_game";
    static constexpr const char* kInGamePlacement = "in_game";
    static constexpr const char* kStartLevelPlacement = "StartLevel";
    static constexpr double kConfigDelay = 1.0;

    static inline AdController* instance = nullptr;

    float _timer = 0;
    bool isInGame = false;
    float outGameAdInterval = 60;
    float inGameAdInterval = 90;
    bool isShowInter = false;
    bool isNeedTimer = true;
    // Copy of ClientConfig::startShowInterIndex (server default 3).
    int startShowInterIndex = 3;

    // The persisted "ads removed" flag; false when absent or unparsable.
    static bool IsRemovedAd();
    static void IsRemovedAd(bool removed);

    // Events are registered at creation and removed at destruction.
    void Awake() override;
    void Start() override;
    void Update() override;
    // Until the interstitial timer runs out (game time).
    double IdleTime() const override;
    void OnDestroy() override;

    void OnInGame();
    void OnOutGame();
    // Refused while one is up or when ads were removed.
    void ShowInter(const std::string& placement);
    void ShowInterBeforeStartGame(int world, int level);
    void OnPurchaseSucceed();

    // A rewarded video with the game's sound handling: the sound setting is
    // switched off when the video starts and on when it finishes; `onReward`
    // runs after that only when the answer's "Status" reads true (optional
    // boolean, default false). Dropped without a client or ads module.
    static void ShowRewardedVideo(const std::string& placement, std::function<void()> onReward);

    // The ads module of the client once it has finished Init, else null.
    static VelaPlugin::AdsModule* Ads();

    // The sound rule of every ad, exposed for the callers of the ads module.
    static void MuteForAd();
    static void UnmuteAfterAd();

private:
    // Whether a key or touch is held in this frame (the countdown pauses).
    bool InputHeld() const;
};
