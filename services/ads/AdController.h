#pragma once
// The ads policy: when the game asks the ads module (Client::Ins->Ads) for
// an interstitial. A countdown runs every frame while nothing is held and
// no interstitial is up: outGameAdInterval outside the play screen,
// inGameAdInterval on it (the play screen's InGame / OutGame events switch
// between the two). When it expires the "out_game" or "in_game"
// interstitial is requested and the countdown starts again. The play
// screen also sends InGameWithArg before InGame: in world 0 every level
// above (startShowInterIndex - 2) gets the "StartLevel" interstitial first.
//
// Pacing, authored to be kind to players: no interstitial at all while the
// furthest level reached is one of the first `adFreeLevels` levels, and
// at least `levelsBetweenAds` level starts between two interstitials (the
// count starts at 0 with each launch). A request that the pacing refuses
// is dropped; the countdown goes on as usual.
//
// A purchase (PurchaseSuc) removes ads for good: "isRemovedAd" is stored
// (SecurePrefs, "True"/"False"), the countdown stops until the next launch,
// the banner is hidden, and from then on every ShowInter is refused.
//
// While an ad (interstitial or rewarded video) is on screen the game's
// audio is silenced (AdSilence); the player's sound and music switches are
// never written for an ad.
//
// Lives on the cross-screen services object (GameServices). Without an
// initialised client or without an ads module every request is dropped. Main thread only.

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"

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

    static constexpr engine::InstancePtr<AdController> instance{};

    float _timer = 0;
    bool isInGame = false;
    float outGameAdInterval = 120;
    float inGameAdInterval = 180;
    int adFreeLevels = 10;
    int levelsBetweenAds = 3;
    // Level starts (InGameWithArg) since the last interstitial was asked for.
    int levelsSinceAd = 0;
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

    // Whether the pacing lets an interstitial come now (the furthest level
    // is past the ad-free levels, enough levels since the last one).
    bool PacingAllows() const;

    // A rewarded video with the game's sound handling: the audio is silent
    // from the video's start to its finish; `onReward` runs after that only
    // when the answer's "Status" reads true (optional boolean, default
    // false). Dropped without a client or ads module.
    static void ShowRewardedVideo(const std::string& placement, std::function<void()> onReward);

    // The ads module of the client once it has finished Init, else null.
    static VelaPlugin::AdsModule* Ads();

    // The sound rule of every ad, for the callers of the ads module: the
    // start callback calls Begin, the finish callback End; End silences no
    // more than its own Begin (an answer that comes twice, or a finish
    // without a start, changes nothing).
    class AdAudio {
    public:
        void Begin();
        void End();

    private:
        bool silenced_ = false;
    };

private:
    // Whether a key or touch is held in this frame (the countdown pauses).
    bool InputHeld() const;
};
