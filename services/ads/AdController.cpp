/*
 * Decides when an interstitial is requested and keeps the game silent while an ad plays. Two paths
 * lead to ShowInter: the countdown in Update and the level starts reported through EventCenter.
 * ShowInter itself applies the ads-removed flag and the pacing, so these callers need not check
 * them. The ads module answers through callbacks, which set isShowInter and drive a shared
 * AdAudio. Awake and OnDestroy must name the same four listeners.
 */
#include "services/ads/AdController.h"

#include <memory>

#include "client/ads/AdsModule.h"
#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/events/EventCenter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "json/JObject.h"
#include "online/crypto/SecurePrefs.h"
#include "services/audio/AdSilence.h"
#include "services/prefs/Prefs.h"
#include "services/utils/Timer.h"

using VelaPlugin::Client;
using VelaPlugin::Data::Json::JObjectPtr;

VelaPlugin::AdsModule* AdController::Ads() {
    return Client::IsInited() && Client::Ins->Ads ? Client::Ins->Ads.get() : nullptr;
}

bool AdController::IsRemovedAd() {
    return SecurePrefs::GetBool(kRemovedAdKey, false);
}

void AdController::IsRemovedAd(bool removed) {
    SecurePrefs::SetBool(kRemovedAdKey, removed);
}

// Marks this ad as silencing before telling AdSilence, so a repeated start answer adds to its
// depth only once and a single End balances it.
void AdController::AdAudio::Begin() {
    if (silenced_) return;
    silenced_ = true;
    AdSilence::Begin();
}

void AdController::AdAudio::End() {
    if (!silenced_) return;
    silenced_ = false;
    AdSilence::End();
}

// With the defaults, an unlocked level of 9 in the first sub-world is refused and 10 passes.
// levelsSinceAd must also have reached 3, so the third level start after a request is the first
// that can bring another.
bool AdController::PacingAllows() const {
    // The first sub-world holds more than adFreeLevels levels, so the
    // ad-free levels are all in it.
    const bool pastFreeLevels = Prefs::unlockedWorld() > 0 || Prefs::unlockedSubWorld() > 0 ||
                                Prefs::unlockedLevel() >= adFreeLevels;
    return pastFreeLevels && levelsSinceAd >= levelsBetweenAds;
}

void AdController::Awake() {
    instance = this;
    EventCenter::AddListener(EventDefine::InGame, CallBack<>(this, &AdController::OnInGame));
    EventCenter::AddListener(EventDefine::OutGame, CallBack<>(this, &AdController::OnOutGame));
    EventCenter::AddListener(EventDefine::InGameWithArg,
                             CallBack<int, int>(this, &AdController::ShowInterBeforeStartGame));
    EventCenter::AddListener(EventDefine::PurchaseSuc,
                             CallBack<>(this, &AdController::OnPurchaseSucceed));
}

void AdController::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Removing is refused (thrown) when the entry is gone already, for
    // example after a test cleared the hub; there is nothing left to undo then.
    auto remove = [](EventDefine evt, auto callBack) {
        try {
            EventCenter::RemoveListener(evt, callBack);
        } catch (const EventException&) {
        }
    };
    remove(EventDefine::InGame, CallBack<>(this, &AdController::OnInGame));
    remove(EventDefine::OutGame, CallBack<>(this, &AdController::OnOutGame));
    remove(EventDefine::InGameWithArg,
           CallBack<int, int>(this, &AdController::ShowInterBeforeStartGame));
    remove(EventDefine::PurchaseSuc, CallBack<>(this, &AdController::OnPurchaseSucceed));
}

void AdController::Start() {
    _timer = outGameAdInterval;
    // The index is read after kConfigDelay and keeps its current value when there is no client or
    // config by then.
    Timer::Schedule(this, kConfigDelay, [this] {
        if (Client::Ins && Client::Ins->Config)
            startShowInterIndex = Client::Ins->Config->startShowInterIndex;
    });
}

bool AdController::InputHeld() const {
    const engine::Input& in = engine().input();
    return in.PointerHeld() || in.PointerDown() || in.BackPressed();
}

double AdController::IdleTime() const {
    const double scale = engine().time().timeScale;
    if (!isNeedTimer || isShowInter || scale <= 0) return Behaviour::IdleTime();
    // Game seconds divided by the time scale: 120 left at scale 2 gives 60. The check above keeps
    // a paused scale of 0 out of the division.
    return std::max(0.0, static_cast<double>(_timer)) / scale;
}

void AdController::Update() {
    if (InputHeld() || !isNeedTimer || isShowInter) return;
    _timer -= static_cast<float>(engine().time().deltaTime);
    // The countdown restarts whether or not ShowInter goes through, so a refused request is tried
    // again only after a full interval.
    if (_timer > 0) return;
    if (isInGame) {
        ShowInter(kInGamePlacement);
        _timer = inGameAdInterval;
    } else {
        ShowInter(kOutGamePlacement);
        _timer = outGameAdInterval;
    }
}

void AdController::OnInGame() {
    isInGame = true;
    _timer = inGameAdInterval;
}

void AdController::OnOutGame() {
    isInGame = false;
    _timer = outGameAdInterval;
}

void AdController::ShowInter(const std::string& placement) {
    if (isShowInter || IsRemovedAd() || !PacingAllows()) return;
    VelaPlugin::AdsModule* ads = Ads();
    if (!ads) return;
    // The plug-in may answer after this controller has gone (a test that
    // tears the services down); the answers then only restore the sound.
    std::weak_ptr<void> alive = LifeToken();
    // The gap counts from the request: an ad the plug-in is slow to show
    // (or never shows) is not followed by another one at once.
    levelsSinceAd = 0;
    // Both callbacks hold the same AdAudio, so the finish can undo exactly what the start did,
    // even after the controller has gone.
    auto audio = std::make_shared<AdAudio>();
    ads->ShowInter(
        placement,
        [this, alive, audio](JObjectPtr) {
            if (!alive.expired()) isShowInter = true;
            audio->Begin();
        },
        [this, alive, audio](JObjectPtr) {
            audio->End();
            if (!alive.expired()) isShowInter = false;
        });
}

// Counts the start first, so it can itself satisfy levelsBetweenAds. An index of 3 gives tmp 1, so
// levels from 2 up in world 0 ask for an ad; an index of 2 or less asks for none.
void AdController::ShowInterBeforeStartGame(int world, int level) {
    ++levelsSinceAd;
    if (Client::Ins && Client::Ins->Config)
        startShowInterIndex = Client::Ins->Config->startShowInterIndex;
    if (startShowInterIndex <= 2) return;
    int tmp = startShowInterIndex - 2;
    engine::Log::Info("StartIndex:" + std::to_string(startShowInterIndex));
    engine::Log::Info("tmp:" + std::to_string(tmp));
    if (world == 0 && level > tmp) ShowInter(kStartLevelPlacement);
}

void AdController::OnPurchaseSucceed() {
    IsRemovedAd(true);
    // Kept in memory only; after a restart the stored flag is what makes ShowInter refuse.
    isNeedTimer = false;
    if (VelaPlugin::AdsModule* ads = Ads()) ads->HideBanner();
    engine::Log::Info("内购支付成功...");
    engine::Log::Info(std::string("是否移除广告：") + (IsRemovedAd() ? "True" : "False"));
}

void AdController::ShowRewardedVideo(const std::string& placement, std::function<void()> onReward) {
    VelaPlugin::AdsModule* ads = Ads();
    if (!ads) return;
    auto audio = std::make_shared<AdAudio>();
    ads->ShowVideo(
        placement, [audio](JObjectPtr) { audio->Begin(); },
        [audio, onReward = std::move(onReward)](JObjectPtr answer) {
            audio->End();
            // A null answer counts as not watched. The sound is restored first, so onReward runs
            // with this ad's silence lifted.
            bool earned = answer && (*answer)["Status"]->OptBool(false);
            if (earned && onReward) onReward();
        });
}
