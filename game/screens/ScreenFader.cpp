/*
 * Covers scene changes with a dark full-screen shape. The animator only holds the state, covered
 * or not; Update moves alpha_ towards that state, while separate timers of kSeconds decide when
 * the scene loads and when input is released. A change runs from GotoScene through FadeOut to
 * LoadScene, and the loaded screen must then call OnSceneLoaded to lift the cover. Start and
 * Update also carry one optional download of settings.
 */
#include "game/screens/ScreenFader.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Shape.h"
#include "json/JObject.h"
#include "services/utils/CUtils.h"
#include "services/utils/Timer.h"

namespace {

constexpr int kFaderOrder = 1000;
// The cover eases towards its target over a little less than the delay, so
// it is fully dark when the screen is swapped.
constexpr float kFadeSeconds = 0.3f;

}  // namespace

// The loader looks up `instance` at call time instead of capturing this fader, so a call made
// after the fader is gone does nothing.
void ScreenFader::Awake() {
    instance = this;
    CUtils::SetSceneLoader([](int index) {
        if (instance) instance->GotoScene(index);
    });
}

// A fader that has already been replaced must not unhook its successor, so only the current
// instance clears the pointer and the loader.
void ScreenFader::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    CUtils::SetSceneLoader(nullptr);
}

void ScreenFader::Start() {
    // The remote text: nothing is sent while no address is configured.
    const std::string address = engine::PlayerPrefs::GetString(kTextUrlKey, "");
    if (address.empty()) return;
    engine::WebClient* web = engine::WebClient::Current();
    if (!web) {
        engine::Log::Warning("ScreenFader: no web client for the remote text");
        return;
    }
    textRequest_ = web->Get(address);
}

void ScreenFader::PollRemoteText() {
    if (!textRequest_ || !textRequest_->isDone()) return;
    // The request leaves the member before its result is read, so each transfer is handled once
    // and remoteTextRequest() is null again, on failure too.
    engine::WebRequestPtr done = std::move(textRequest_);
    textRequest_.reset();
    if (!done->error().empty()) {
        engine::Log::Warning("ScreenFader: remote text failed: " + done->error());
        return;
    }
    ApplyRemoteText(done->text());
}

void ScreenFader::ApplyRemoteText(const std::string& text) {
    using VelaPlugin::Data::Json::JObject;
    if (text.empty()) return;
    auto object = JObject::OptParse(text, nullptr);
    if (!object) return;
    for (const char* key : kRemoteKeys) {
        auto member = (*object)[key];
        // A member that is absent or yields no string leaves the stored setting as it was; the
        // others are still copied.
        if (!member->IsValid()) continue;
        if (auto value = member->OptString(std::nullopt))
            engine::PlayerPrefs::SetString(key, *value);
    }
}

// Reports 0 until alpha_ has reached its target. The exact float comparison works because Update
// clamps alpha_ onto 0 or 1 instead of stepping past it.
double ScreenFader::IdleTime() const {
    const bool covered = animator && animator->currentState() == kOutState;
    return alpha_ == (covered ? 1.f : 0.f) ? Behaviour::IdleTime() : 0;
}

void ScreenFader::Update() {
    PollRemoteText();
    const bool covered = animator && animator->currentState() == kOutState;
    const float target = covered ? 1.f : 0.f;
    // The step is linear in time: a frame of 0.06 s moves alpha_ by 0.2, so a full fade takes five
    // such frames. From 0.9 the next step is clamped to 1.
    const float step = static_cast<float>(engine().time().deltaTime) / kFadeSeconds;
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    if (blockingImage) {
        // Ease-out sine on the way in and out.
        float shown = std::sin(alpha_ * 3.14159265f / 2);
        // The curve shapes only the drawn colour; alpha_ itself stays linear. Halfway, at 0.5, the
        // cover already shows about 0.71.
        blockingImage->color.a = shown;
        // While it blocks input the shape stays visible even at alpha 0, as on the first frame of
        // a fade out. SetBlocking applies the same rule.
        blockingImage->visible = alpha_ > 0 || blockingImage->raycastTarget;
    }
}

bool ScreenFader::blocking() const {
    return blockingImage && blockingImage->raycastTarget;
}

void ScreenFader::SetBlocking(bool on) {
    if (!blockingImage) return;
    blockingImage->raycastTarget = on;
    blockingImage->visible = on || alpha_ > 0;
}

void ScreenFader::GotoScene(int sceneIndex) {
    FadeOut([this, sceneIndex] { engine().LoadScene(sceneIndex); });
}

// Input is blocked at once, not when the cover is dark, so nothing beneath can be tapped while the
// change is pending. The callback runs after 0.37 s, about 0.07 s after a full fade has ended.
void ScreenFader::FadeOut(std::function<void()> onComplete) {
    if (animator) animator->SetTrigger("fade_out");
    SetBlocking(true);
    Timer::Schedule(this, kSeconds, [done = std::move(onComplete)] {
        if (done) done();
    });
}

// Input stays blocked for the whole way back and is released just before the callback runs.
void ScreenFader::FadeIn(std::function<void()> onComplete) {
    if (animator) animator->SetTrigger("fade_in");
    Timer::Schedule(this, kSeconds, [this, done = std::move(onComplete)] {
        SetBlocking(false);
        if (done) done();
    });
}

// A screen that loads while the cover is not held, such as one opened without GotoScene, triggers
// no fade.
void ScreenFader::OnSceneLoaded() {
    if (animator && animator->currentState() == kOutState) FadeIn();
}

ScreenFader* ScreenFader::Create(engine::Node* parent) {
    engine::Node* n = parent->AddChild("ScreenFader");
    n->StretchToParent();
    n->AddComponent<engine::Canvas>()->sortingOrder = kFaderOrder;
    auto* image = n->AddComponent<engine::Shape>();
    image->color = {0.03f, 0.05f, 0.12f, 0};
    image->visible = false;
    auto* anim = n->AddComponent<engine::Animator>();
    // "ScreenFader_Out" holds the cover until "fade_in" plays the way back.
    anim->AddState({kOutState, 0, false, "", nullptr});
    anim->AddState({kInState, static_cast<float>(kSeconds), false, "Idle", nullptr});
    anim->AddTrigger("fade_out", kOutState);
    anim->AddTrigger("fade_in", kInState, kOutState);
    auto* fader = n->AddComponent<ScreenFader>();
    fader->animator = anim;
    fader->blockingImage = image;
    return fader;
}
