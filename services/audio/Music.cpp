/*
 * Changes tracks through a chain of timer calls: Play checks the request, and Step fades, then
 * swaps the clip. change_ holds the pending timer's id and is 0 when none waits. At the swap the
 * stored switch decides whether the clip starts, while currentType is updated either way.
 */
#include "services/audio/Music.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Timer.h"
#include "services/audio/AdSilence.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

bool Music::IsEnabled() {
    return CPrefs::GetBool(Prefs::KEY_MUSIC_ENABLED, true);
}

void Music::SetEnabled(bool enabled, bool updateMusic) {
    CPrefs::SetBool(Prefs::KEY_MUSIC_ENABLED, enabled);
    if (updateMusic && instance) instance->UpdateSetting();
}

void Music::UpdateSetting() {
    if (!audioSource) return;
    if (IsEnabled())
        Play();
    else
        audioSource->Stop();
}

void Music::ApplySilence() {
    // Mute is separate from volume, so a fade can run on during an advert.
    if (audioSource) audioSource->SetMute(AdSilence::Active());
}

void Music::Play(Type type) {
    if (type == Type::None) return;
    if (type == currentType && audioSource->isPlaying()) return;
    // Without the cancel, two chains would lower the same volume and both swap clips. The new fade
    // goes on from the volume already reached.
    if (change_) engine().scheduler().Cancel(change_);
    change_ = 0;
    Step(type);
}

void Music::Step(Type type) {
    // Fade: each step lowers the volume and waits; the first step happens
    // at once, the check after each wait decides whether to go on.
    if (audioSource->volume() >= 0.1f) {
        // From 1.0 the volume goes 0.8, 0.6, 0.4, 0.2, about 0; the 0.1 threshold absorbs float
        // rounding.
        audioSource->SetVolume(audioSource->volume() - kFadeStep);
        change_ = engine::Timer::Schedule(this, kFadeStepSeconds, [this, type] { Step(type); });
        return;
    }
    change_ = 0;
    audioSource->Stop();
    currentType = type;
    audioSource->clip = musicClips.at(static_cast<size_t>(type));
    if (IsEnabled()) audioSource->Play();
    // The fade left the source near 0.
    audioSource->SetVolume(1);
}

void Music::Stop() {
    audioSource->Stop();
}

void Music::Awake() {
    instance = this;
}

void Music::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Music::Type Music::TypeFromName(const std::string& name) {
    static const std::pair<const char*, Type> kNames[] = {{"Menu", Type::Menu},
                                                          {"Main_0", Type::Main_0},
                                                          {"Main_1", Type::Main_1},
                                                          {"Main_2", Type::Main_2}};
    for (const auto& [n, t] : kNames)
        if (name == n) return t;
    return Type::None;
}
